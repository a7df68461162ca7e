/*
 * Declares the providers through which the rest of the program reaches the developer feature, from
 * the data source up to the controller. They are extern constants with a single definition each in
 * the matching .cpp, so every including file refers to the same provider objects. Code that needs
 * an operation would normally go through the controller or a use case provider, not the data
 * source.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/identity/developers/data/datasources/developers_remote_data_source.h"
#include "features/identity/developers/domain/repositories/developers_repository.h"
#include "features/identity/developers/domain/usecases/developers_usecases.h"

namespace tavrune {

// Only the name is needed to declare the provider. A file that uses the controller's members has
// to include the controller's own header as well.
class DevelopersController;

// Every provider is released when nothing holds its value any more.
extern const Provider<DevelopersRemoteDataSource> developersRemoteDataSourceProvider;
// Typed by the interface, so nothing that includes this header learns which implementation is
// behind it.
extern const Provider<DevelopersRepository> developersRepositoryProvider;

extern const Provider<GetApps> getAppsUseCaseProvider;
extern const Provider<CreateApp> createAppUseCaseProvider;
extern const Provider<RegenToken> regenTokenUseCaseProvider;
extern const Provider<RegenSecret> regenSecretUseCaseProvider;
extern const Provider<UpdateApp> updateAppUseCaseProvider;
extern const Provider<DeleteApp> deleteAppUseCaseProvider;
extern const Provider<AddBot> addBotUseCaseProvider;
extern const Provider<SetBotPermissions> setBotPermissionsUseCaseProvider;
extern const Provider<RemoveBot> removeBotUseCaseProvider;
extern const Provider<GetDirectory> getDirectoryUseCaseProvider;
extern const Provider<GetOfficialBots> getOfficialBotsUseCaseProvider;
extern const Provider<GetGuildBots> getGuildBotsUseCaseProvider;
extern const Provider<GetCommands> getCommandsUseCaseProvider;
extern const Provider<InvokeCommand> invokeCommandUseCaseProvider;
extern const Provider<GetInteractionResult> getInteractionResultUseCaseProvider;
extern const Provider<InvokeComponent> invokeComponentUseCaseProvider;
extern const Provider<SubmitModal> submitModalUseCaseProvider;
extern const Provider<AutocompleteOption> autocompleteOptionUseCaseProvider;

extern const Provider<DevelopersController> developersControllerProvider;

}  // namespace tavrune
