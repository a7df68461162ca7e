#pragma once

#include "core/di/provider_container.h"
#include "features/account/auth/data/datasources/auth_local_data_source.h"
#include "features/account/auth/data/datasources/auth_remote_data_source.h"
#include "features/account/auth/domain/repositories/auth_repository.h"
#include "features/account/auth/domain/usecases/auth_usecases.h"

namespace tavrune {

class AuthController;

class PreferencesStore;

// Start-up overrides it with the loaded store; reading it otherwise throws.
// Lives as long as the container; every other provider here is released
// when nothing holds its value any more.
extern const Provider<PreferencesStore> sharedPreferencesProvider;

extern const Provider<AuthRemoteDataSource> authRemoteDataSourceProvider;
extern const Provider<AuthLocalDataSource> authLocalDataSourceProvider;
extern const Provider<AuthRepository> authRepositoryProvider;

extern const Provider<Login> loginUseCaseProvider;
extern const Provider<Register> registerUseCaseProvider;
extern const Provider<GoogleLogin> googleLoginUseCaseProvider;
extern const Provider<GoogleDesktopLogin> googleDesktopLoginUseCaseProvider;
extern const Provider<ValidateToken> validateTokenUseCaseProvider;
extern const Provider<GetMe> getMeUseCaseProvider;
extern const Provider<ResendVerification> resendVerificationUseCaseProvider;
extern const Provider<VerifyEmail> verifyEmailUseCaseProvider;
extern const Provider<ForgotPassword> forgotPasswordUseCaseProvider;
extern const Provider<ResetPassword> resetPasswordUseCaseProvider;

extern const Provider<AuthController> authControllerProvider;

}  // namespace tavrune
