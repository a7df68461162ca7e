/*
 * Wires the channels feature together: the HTTP client feeds the remote data source, which feeds
 * the repository, which feeds each use case. The providers are namespace-scope constants, and
 * those in one source file are initialised from top to bottom, so a provider has to stand below
 * the one it takes as a dependency. Each is given its own variable name as a string, so a rename
 * has to change both places. The controller provider is the exception that lists no dependency
 * here.
 */
#include "features/community/channels/channels_providers.h"
#include "features/community/channels/presentation/controllers/channels_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/community/channels/data/repositories/channels_repository_impl.h"

namespace tavrune {

// The type is given twice because there is no separate interface: the first argument is the type
// handed out, the second the type constructed, as the repository below shows. dioProvider supplies
// the HttpClient its constructor takes.
const Provider<ChannelsRemoteDataSource> channelsRemoteDataSourceProvider =
    providerOf<ChannelsRemoteDataSource, ChannelsRemoteDataSource>("channelsRemoteDataSourceProvider", dioProvider);

// Hands out the abstract ChannelsRepository while building a ChannelsRepositoryImpl, so the use
// cases below depend on the interface and another implementation can be swapped in here.
const Provider<ChannelsRepository> channelsRepositoryProvider = providerOf<ChannelsRepository, ChannelsRepositoryImpl>(
    "channelsRepositoryProvider", channelsRemoteDataSourceProvider);

// With a single type argument, the use case is both what is built and what is handed out. Its
// constructor, inherited from ChannelsUseCase, takes the repository, so every use case here has
// the same one dependency.
const Provider<CreateChannel> createChannelUseCaseProvider =
    providerOf<CreateChannel>("createChannelUseCaseProvider", channelsRepositoryProvider);
const Provider<DeleteChannel> deleteChannelUseCaseProvider =
    providerOf<DeleteChannel>("deleteChannelUseCaseProvider", channelsRepositoryProvider);
const Provider<ReorderChannels> reorderChannelsUseCaseProvider =
    providerOf<ReorderChannels>("reorderChannelsUseCaseProvider", channelsRepositoryProvider);
const Provider<MoveChannel> moveChannelUseCaseProvider =
    providerOf<MoveChannel>("moveChannelUseCaseProvider", channelsRepositoryProvider);
const Provider<RenameChannel> renameChannelUseCaseProvider =
    providerOf<RenameChannel>("renameChannelUseCaseProvider", channelsRepositoryProvider);
const Provider<SetChannelTopic> setChannelTopicUseCaseProvider =
    providerOf<SetChannelTopic>("setChannelTopicUseCaseProvider", channelsRepositoryProvider);
const Provider<SetChannelStatus> setChannelStatusUseCaseProvider =
    providerOf<SetChannelStatus>("setChannelStatusUseCaseProvider", channelsRepositoryProvider);
const Provider<SetChannelSlowmode> setChannelSlowmodeUseCaseProvider =
    providerOf<SetChannelSlowmode>("setChannelSlowmodeUseCaseProvider", channelsRepositoryProvider);
const Provider<SetChannelUserLimit> setChannelUserLimitUseCaseProvider =
    providerOf<SetChannelUserLimit>("setChannelUserLimitUseCaseProvider", channelsRepositoryProvider);
const Provider<SetChannelLocked> setChannelLockedUseCaseProvider =
    providerOf<SetChannelLocked>("setChannelLockedUseCaseProvider", channelsRepositoryProvider);
const Provider<SetChannelKind> setChannelKindUseCaseProvider =
    providerOf<SetChannelKind>("setChannelKindUseCaseProvider", channelsRepositoryProvider);
const Provider<FollowChannel> followChannelUseCaseProvider =
    providerOf<FollowChannel>("followChannelUseCaseProvider", channelsRepositoryProvider);
const Provider<UnfollowChannel> unfollowChannelUseCaseProvider =
    providerOf<UnfollowChannel>("unfollowChannelUseCaseProvider", channelsRepositoryProvider);
const Provider<SetChannelPrivate> setChannelPrivateUseCaseProvider =
    providerOf<SetChannelPrivate>("setChannelPrivateUseCaseProvider", channelsRepositoryProvider);
const Provider<SetChannelOverwrite> setChannelOverwriteUseCaseProvider =
    providerOf<SetChannelOverwrite>("setChannelOverwriteUseCaseProvider", channelsRepositoryProvider);
const Provider<SetSpecialChannels> setSpecialChannelsUseCaseProvider =
    providerOf<SetSpecialChannels>("setSpecialChannelsUseCaseProvider", channelsRepositoryProvider);
const Provider<GetChannelFollows> getChannelFollowsUseCaseProvider =
    providerOf<GetChannelFollows>("getChannelFollowsUseCaseProvider", channelsRepositoryProvider);
const Provider<GetChannelOverwrites> getChannelOverwritesUseCaseProvider =
    providerOf<GetChannelOverwrites>("getChannelOverwritesUseCaseProvider", channelsRepositoryProvider);

// The public header only forward-declares ChannelsController; the controller header included above
// supplies the full type for this definition.
const Provider<ChannelsController> channelsControllerProvider =
    containerProvider<ChannelsController>("channelsControllerProvider");

}  // namespace tavrune
