/*
 * Defines the dependency chain of the developer feature: the network client feeds the remote data
 * source, that feeds the repository, and the repository feeds one provider per use case. The
 * controller stands apart from the chain; it is given the container and looks up its use cases
 * through the providers defined here. A new operation therefore needs a use case class, a
 * definition here and a matching declaration in the header.
 */
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/identity/developers/data/repositories/developers_repository_impl.h"

namespace tavrune {

// A const object at namespace scope is private to its file unless it was declared extern before;
// the included header does that, and without it other files would fail to link. Within this file
// the definitions are initialised from top to bottom, so keep a provider below the ones it depends
// on.
const Provider<DevelopersRemoteDataSource> developersRemoteDataSourceProvider =
    providerOf<DevelopersRemoteDataSource>("developersRemoteDataSourceProvider", dioProvider);
// The first type argument is what consumers receive, the second is what gets constructed.
// Replacing the implementation is a change to this definition alone, as the use cases name only
// the interface.
const Provider<DevelopersRepository> developersRepositoryProvider =
    providerOf<DevelopersRepository, DevelopersRepositoryImpl>("developersRepositoryProvider",
                                                              developersRemoteDataSourceProvider);

// From here on each use case takes the repository provider as its single dependency, which matches
// the one-argument constructor inherited from DevelopersUseCase. The string repeats the variable's
// name, so rename both together.
const Provider<GetApps> getAppsUseCaseProvider =
    providerOf<GetApps>("getAppsUseCaseProvider", developersRepositoryProvider);
const Provider<CreateApp> createAppUseCaseProvider =
    providerOf<CreateApp>("createAppUseCaseProvider", developersRepositoryProvider);
const Provider<RegenToken> regenTokenUseCaseProvider =
    providerOf<RegenToken>("regenTokenUseCaseProvider", developersRepositoryProvider);
const Provider<RegenSecret> regenSecretUseCaseProvider =
    providerOf<RegenSecret>("regenSecretUseCaseProvider", developersRepositoryProvider);
const Provider<UpdateApp> updateAppUseCaseProvider =
    providerOf<UpdateApp>("updateAppUseCaseProvider", developersRepositoryProvider);
const Provider<DeleteApp> deleteAppUseCaseProvider =
    providerOf<DeleteApp>("deleteAppUseCaseProvider", developersRepositoryProvider);
const Provider<AddBot> addBotUseCaseProvider =
    providerOf<AddBot>("addBotUseCaseProvider", developersRepositoryProvider);
const Provider<SetBotPermissions> setBotPermissionsUseCaseProvider =
    providerOf<SetBotPermissions>("setBotPermissionsUseCaseProvider", developersRepositoryProvider);
const Provider<RemoveBot> removeBotUseCaseProvider =
    providerOf<RemoveBot>("removeBotUseCaseProvider", developersRepositoryProvider);
const Provider<GetDirectory> getDirectoryUseCaseProvider =
    providerOf<GetDirectory>("getDirectoryUseCaseProvider", developersRepositoryProvider);
const Provider<GetOfficialBots> getOfficialBotsUseCaseProvider =
    providerOf<GetOfficialBots>("getOfficialBotsUseCaseProvider", developersRepositoryProvider);
const Provider<GetGuildBots> getGuildBotsUseCaseProvider =
    providerOf<GetGuildBots>("getGuildBotsUseCaseProvider", developersRepositoryProvider);
const Provider<GetCommands> getCommandsUseCaseProvider =
    providerOf<GetCommands>("getCommandsUseCaseProvider", developersRepositoryProvider);
const Provider<InvokeCommand> invokeCommandUseCaseProvider =
    providerOf<InvokeCommand>("invokeCommandUseCaseProvider", developersRepositoryProvider);
const Provider<GetInteractionResult> getInteractionResultUseCaseProvider =
    providerOf<GetInteractionResult>("getInteractionResultUseCaseProvider", developersRepositoryProvider);
const Provider<InvokeComponent> invokeComponentUseCaseProvider =
    providerOf<InvokeComponent>("invokeComponentUseCaseProvider", developersRepositoryProvider);
const Provider<SubmitModal> submitModalUseCaseProvider =
    providerOf<SubmitModal>("submitModalUseCaseProvider", developersRepositoryProvider);
// Named after the use case class AutocompleteOption; the repository operation behind it is called
// autocomplete.
const Provider<AutocompleteOption> autocompleteOptionUseCaseProvider =
    providerOf<AutocompleteOption>("autocompleteOptionUseCaseProvider", developersRepositoryProvider);

// The controller's constructor takes the ProviderContainer itself and not a list of use cases,
// hence the different factory. Its full type must be visible here, because the header only
// forward-declares it.
const Provider<DevelopersController> developersControllerProvider =
    containerProvider<DevelopersController>("developersControllerProvider");

}  // namespace tavrune
