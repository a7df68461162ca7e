#include "features/account/auth/auth_providers.h"
#include "features/account/auth/presentation/controllers/auth_controller.h"

#include <stdexcept>

#include "core/app_kernel/preferences_store.h"
#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/account/auth/data/repositories/auth_repository_impl.h"

namespace tavrune {

constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

const Provider<PreferencesStore> sharedPreferencesProvider(
    "sharedPreferencesProvider", [](ProviderRef&) -> std::shared_ptr<PreferencesStore> {
      throw std::logic_error("sharedPreferencesProvider must be overridden in main()");
    });

const Provider<AuthRemoteDataSource> authRemoteDataSourceProvider =
    providerOf<AuthRemoteDataSource, AuthRemoteDataSource>("authRemoteDataSourceProvider", dioProvider);

const Provider<AuthLocalDataSource> authLocalDataSourceProvider =
    providerOf<AuthLocalDataSource, AuthLocalDataSourceImpl>("authLocalDataSourceProvider", sharedPreferencesProvider);

const Provider<AuthRepository> authRepositoryProvider(
    "authRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<AuthRepository> {
      return std::make_shared<AuthRepositoryImpl>(ref.watch(authRemoteDataSourceProvider),
                                                  ref.watch(authLocalDataSourceProvider));
    },
    kAutoDispose);

const Provider<Login> loginUseCaseProvider = providerOf<Login>("loginUseCaseProvider", authRepositoryProvider);
const Provider<Register> registerUseCaseProvider =
    providerOf<Register>("registerUseCaseProvider", authRepositoryProvider);
const Provider<GoogleLogin> googleLoginUseCaseProvider =
    providerOf<GoogleLogin>("googleLoginUseCaseProvider", authRepositoryProvider);
const Provider<GoogleDesktopLogin> googleDesktopLoginUseCaseProvider =
    providerOf<GoogleDesktopLogin>("googleDesktopLoginUseCaseProvider", authRepositoryProvider);
const Provider<ValidateToken> validateTokenUseCaseProvider =
    providerOf<ValidateToken>("validateTokenUseCaseProvider", authRepositoryProvider);
const Provider<GetMe> getMeUseCaseProvider = providerOf<GetMe>("getMeUseCaseProvider", authRepositoryProvider);
const Provider<ResendVerification> resendVerificationUseCaseProvider =
    providerOf<ResendVerification>("resendVerificationUseCaseProvider", authRepositoryProvider);
const Provider<VerifyEmail> verifyEmailUseCaseProvider =
    providerOf<VerifyEmail>("verifyEmailUseCaseProvider", authRepositoryProvider);
const Provider<ForgotPassword> forgotPasswordUseCaseProvider =
    providerOf<ForgotPassword>("forgotPasswordUseCaseProvider", authRepositoryProvider);
const Provider<ResetPassword> resetPasswordUseCaseProvider =
    providerOf<ResetPassword>("resetPasswordUseCaseProvider", authRepositoryProvider);

const Provider<AuthController> authControllerProvider = containerProvider<AuthController>("authControllerProvider");

}  // namespace tavrune
