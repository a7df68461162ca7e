#pragma once

#include "core/di/provider_container.h"
#include "features/account/account/data/datasources/account_remote_data_source.h"
#include "features/account/account/domain/repositories/account_repository.h"
#include "features/account/account/domain/usecases/account_usecases.h"

namespace tavrune {

class AccountController;

// Every provider is released when nothing holds its value any more.
extern const Provider<AccountRemoteDataSource> accountRemoteDataSourceProvider;
extern const Provider<AccountRepository> accountRepositoryProvider;

extern const Provider<ChangeEmail> changeEmailUseCaseProvider;
extern const Provider<ChangePassword> changePasswordUseCaseProvider;
extern const Provider<ChangeUsername> changeUsernameUseCaseProvider;
extern const Provider<Setup2fa> setup2faUseCaseProvider;
extern const Provider<Enable2fa> enable2faUseCaseProvider;
extern const Provider<Disable2fa> disable2faUseCaseProvider;
extern const Provider<RegenBackupCodes> regenBackupCodesUseCaseProvider;
extern const Provider<DeleteAccount> deleteAccountUseCaseProvider;
extern const Provider<ExportData> exportDataUseCaseProvider;
extern const Provider<UpdateAccountProfile> updateAccountProfileUseCaseProvider;

extern const Provider<AccountController> accountControllerProvider;

}  // namespace tavrune
