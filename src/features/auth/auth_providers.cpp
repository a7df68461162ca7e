/*
 * Defines how the sign-in objects are built from one another. Each use case is made from the auth
 * repository, the repository from a remote and a local data source, and those from dioProvider and
 * the preferences store. The builders run when a value is asked for, not when these objects are
 * initialised, so the preferences store has to be overridden before anything that depends on it is
 * read.
 */
#include "features/auth/auth_providers.h"

#include "core/app_kernel/preferences_store.h"
#include "core/di/providers.h"
#include "features/auth/data/repositories/auth_repository_impl.h"

#include <stdexcept>

namespace tavrune {

namespace {

constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

// Makes the provider of a use case whose constructor takes just the auth repository. The lambda
// uses authRepositoryProvider without a capture because that is a namespace-scope object, so it
// may be defined further down.
template <typename U>
Provider<U> useCaseProvider(const char* name) {
  return Provider<U>(QString::fromLatin1(name),
                     [](ProviderRef& ref) { return std::make_shared<U>(ref.watch(authRepositoryProvider)); },
                     kAutoDispose);
}

}  // namespace

// The builder only throws, so its return type has to be spelled out: deduced, it would be void.
// Without the override, reading loginUseCaseProvider watches the repository, then the local data
// source, and ends in this std::logic_error.
const Provider<PreferencesStore> sharedPreferencesProvider(
    "sharedPreferencesProvider", [](ProviderRef&) -> std::shared_ptr<PreferencesStore> {
      throw std::logic_error("sharedPreferencesProvider must be overridden in main()");
    });

const Provider<AuthRemoteDataSource> authRemoteDataSourceProvider(
    "authRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<AuthRemoteDataSource> {
      return std::make_shared<AuthRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAutoDispose);

const Provider<AuthLocalDataSource> authLocalDataSourceProvider(
    "authLocalDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<AuthLocalDataSource> {
      return std::make_shared<AuthLocalDataSourceImpl>(ref.watch(sharedPreferencesProvider));
    },
    kAutoDispose);

const Provider<AuthRepository> authRepositoryProvider(
    "authRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<AuthRepository> {
      return std::make_shared<AuthRepositoryImpl>(ref.watch(authRemoteDataSourceProvider),
                                                  ref.watch(authLocalDataSourceProvider));
    },
    kAutoDispose);

const Provider<Login> loginUseCaseProvider = useCaseProvider<Login>("loginUseCaseProvider");
const Provider<Register> registerUseCaseProvider = useCaseProvider<Register>("registerUseCaseProvider");
const Provider<GoogleLogin> googleLoginUseCaseProvider = useCaseProvider<GoogleLogin>("googleLoginUseCaseProvider");
const Provider<GoogleDesktopLogin> googleDesktopLoginUseCaseProvider =
    useCaseProvider<GoogleDesktopLogin>("googleDesktopLoginUseCaseProvider");
const Provider<ValidateToken> validateTokenUseCaseProvider =
    useCaseProvider<ValidateToken>("validateTokenUseCaseProvider");
const Provider<GetMe> getMeUseCaseProvider = useCaseProvider<GetMe>("getMeUseCaseProvider");
const Provider<ResendVerification> resendVerificationUseCaseProvider =
    useCaseProvider<ResendVerification>("resendVerificationUseCaseProvider");
const Provider<VerifyEmail> verifyEmailUseCaseProvider = useCaseProvider<VerifyEmail>("verifyEmailUseCaseProvider");
const Provider<ForgotPassword> forgotPasswordUseCaseProvider =
    useCaseProvider<ForgotPassword>("forgotPasswordUseCaseProvider");
const Provider<ResetPassword> resetPasswordUseCaseProvider =
    useCaseProvider<ResetPassword>("resetPasswordUseCaseProvider");

// The controller gets the container instead of a watched value, so this builder itself watches
// neither the repository nor a use case.
const Provider<AuthController> authControllerProvider(
    "authControllerProvider",
    [](ProviderRef& ref) { return std::make_shared<AuthController>(ref.container()); }, kAutoDispose);

}  // namespace tavrune
