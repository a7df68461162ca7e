#include "features/account/account/account_providers.h"
#include "features/account/account/presentation/controllers/account_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/account/account/data/repositories/account_repository_impl.h"

namespace tavrune {

const Provider<AccountRemoteDataSource> accountRemoteDataSourceProvider =
    providerOf<AccountRemoteDataSource, AccountRemoteDataSource>("accountRemoteDataSourceProvider", dioProvider);

const Provider<AccountRepository> accountRepositoryProvider =
    providerOf<AccountRepository, AccountRepositoryImpl>("accountRepositoryProvider", accountRemoteDataSourceProvider);

const Provider<ChangeEmail> changeEmailUseCaseProvider =
    providerOf<ChangeEmail>("changeEmailUseCaseProvider", accountRepositoryProvider);
const Provider<ChangePassword> changePasswordUseCaseProvider =
    providerOf<ChangePassword>("changePasswordUseCaseProvider", accountRepositoryProvider);
const Provider<ChangeUsername> changeUsernameUseCaseProvider =
    providerOf<ChangeUsername>("changeUsernameUseCaseProvider", accountRepositoryProvider);
const Provider<Setup2fa> setup2faUseCaseProvider =
    providerOf<Setup2fa>("setup2faUseCaseProvider", accountRepositoryProvider);
const Provider<Enable2fa> enable2faUseCaseProvider =
    providerOf<Enable2fa>("enable2faUseCaseProvider", accountRepositoryProvider);
const Provider<Disable2fa> disable2faUseCaseProvider =
    providerOf<Disable2fa>("disable2faUseCaseProvider", accountRepositoryProvider);
const Provider<RegenBackupCodes> regenBackupCodesUseCaseProvider =
    providerOf<RegenBackupCodes>("regenBackupCodesUseCaseProvider", accountRepositoryProvider);
const Provider<DeleteAccount> deleteAccountUseCaseProvider =
    providerOf<DeleteAccount>("deleteAccountUseCaseProvider", accountRepositoryProvider);
const Provider<ExportData> exportDataUseCaseProvider =
    providerOf<ExportData>("exportDataUseCaseProvider", accountRepositoryProvider);
const Provider<UpdateAccountProfile> updateAccountProfileUseCaseProvider =
    providerOf<UpdateAccountProfile>("updateAccountProfileUseCaseProvider", accountRepositoryProvider);

const Provider<AccountController> accountControllerProvider =
    containerProvider<AccountController>("accountControllerProvider");

}  // namespace tavrune
