#include "features/account/account_providers.h"

#include "core/di/providers.h"
#include "features/account/data/repositories/account_repository_impl.h"

namespace tavrune {

namespace {

constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

template <typename U>
Provider<U> useCaseProvider(const char* name) {
  return Provider<U>(QString::fromLatin1(name),
                     [](ProviderRef& ref) { return std::make_shared<U>(ref.watch(accountRepositoryProvider)); },
                     kAutoDispose);
}

}  // namespace

const Provider<AccountRemoteDataSource> accountRemoteDataSourceProvider(
    "accountRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<AccountRemoteDataSource> {
      return std::make_shared<AccountRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAutoDispose);

const Provider<AccountRepository> accountRepositoryProvider(
    "accountRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<AccountRepository> {
      return std::make_shared<AccountRepositoryImpl>(ref.watch(accountRemoteDataSourceProvider));
    },
    kAutoDispose);

const Provider<ChangeEmail> changeEmailUseCaseProvider = useCaseProvider<ChangeEmail>("changeEmailUseCaseProvider");
const Provider<ChangePassword> changePasswordUseCaseProvider =
    useCaseProvider<ChangePassword>("changePasswordUseCaseProvider");
const Provider<ChangeUsername> changeUsernameUseCaseProvider =
    useCaseProvider<ChangeUsername>("changeUsernameUseCaseProvider");
const Provider<Setup2fa> setup2faUseCaseProvider = useCaseProvider<Setup2fa>("setup2faUseCaseProvider");
const Provider<Enable2fa> enable2faUseCaseProvider = useCaseProvider<Enable2fa>("enable2faUseCaseProvider");
const Provider<Disable2fa> disable2faUseCaseProvider = useCaseProvider<Disable2fa>("disable2faUseCaseProvider");
const Provider<RegenBackupCodes> regenBackupCodesUseCaseProvider =
    useCaseProvider<RegenBackupCodes>("regenBackupCodesUseCaseProvider");
const Provider<DeleteAccount> deleteAccountUseCaseProvider =
    useCaseProvider<DeleteAccount>("deleteAccountUseCaseProvider");
const Provider<ExportData> exportDataUseCaseProvider = useCaseProvider<ExportData>("exportDataUseCaseProvider");
const Provider<UpdateAccountProfile> updateAccountProfileUseCaseProvider =
    useCaseProvider<UpdateAccountProfile>("updateAccountProfileUseCaseProvider");

const Provider<AccountController> accountControllerProvider(
    "accountControllerProvider",
    [](ProviderRef& ref) { return std::make_shared<AccountController>(ref.container()); }, kAutoDispose);

}  // namespace tavrune
