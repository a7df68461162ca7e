/*
 * Defines how the channel administration objects are built from one another. A use case watches
 * the repository, the repository watches the remote data source, and that watches dioProvider, so
 * reading one use case builds whatever part of the chain is not there yet. Every provider here is
 * auto-disposed, which means none of these objects may be relied on to keep state once its last
 * holder is gone.
 */
#include "features/channels/channels_providers.h"

#include "core/di/providers.h"
#include "features/channels/data/repositories/channels_repository_impl.h"

namespace tavrune {

namespace {

constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

// Makes the provider of a use case whose constructor takes just the channels repository. The
// unnamed namespace is needed: the auth providers have a template of the same name and signature
// with another body, and the two would clash if both had external linkage.
template <typename U>
Provider<U> useCaseProvider(const char* name) {
  return Provider<U>(QString::fromLatin1(name),
                     [](ProviderRef& ref) { return std::make_shared<U>(ref.watch(channelsRepositoryProvider)); },
                     kAutoDispose);
}

}  // namespace

// The lambda states the interface as its return type, so the Impl pointer is converted here and
// dependants see only ChannelsRemoteDataSource.
const Provider<ChannelsRemoteDataSource> channelsRemoteDataSourceProvider(
    "channelsRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<ChannelsRemoteDataSource> {
      return std::make_shared<ChannelsRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAutoDispose);

// The use case builders above refer to this object before its definition. That works because they
// read it when they run, not when they are created.
const Provider<ChannelsRepository> channelsRepositoryProvider(
    "channelsRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<ChannelsRepository> {
      return std::make_shared<ChannelsRepositoryImpl>(ref.watch(channelsRemoteDataSourceProvider));
    },
    kAutoDispose);

// A new use case needs a definition here, a matching extern declaration in the header, and a
// constructor that accepts the shared repository pointer; otherwise useCaseProvider does not
// compile for it.
const Provider<CreateChannel> createChannelUseCaseProvider =
    useCaseProvider<CreateChannel>("createChannelUseCaseProvider");
const Provider<DeleteChannel> deleteChannelUseCaseProvider =
    useCaseProvider<DeleteChannel>("deleteChannelUseCaseProvider");
const Provider<ReorderChannels> reorderChannelsUseCaseProvider =
    useCaseProvider<ReorderChannels>("reorderChannelsUseCaseProvider");
const Provider<MoveChannel> moveChannelUseCaseProvider = useCaseProvider<MoveChannel>("moveChannelUseCaseProvider");
const Provider<RenameChannel> renameChannelUseCaseProvider =
    useCaseProvider<RenameChannel>("renameChannelUseCaseProvider");
const Provider<SetChannelTopic> setChannelTopicUseCaseProvider =
    useCaseProvider<SetChannelTopic>("setChannelTopicUseCaseProvider");
const Provider<SetChannelStatus> setChannelStatusUseCaseProvider =
    useCaseProvider<SetChannelStatus>("setChannelStatusUseCaseProvider");
const Provider<SetChannelSlowmode> setChannelSlowmodeUseCaseProvider =
    useCaseProvider<SetChannelSlowmode>("setChannelSlowmodeUseCaseProvider");
const Provider<SetChannelUserLimit> setChannelUserLimitUseCaseProvider =
    useCaseProvider<SetChannelUserLimit>("setChannelUserLimitUseCaseProvider");
const Provider<SetChannelLocked> setChannelLockedUseCaseProvider =
    useCaseProvider<SetChannelLocked>("setChannelLockedUseCaseProvider");
const Provider<SetChannelKind> setChannelKindUseCaseProvider =
    useCaseProvider<SetChannelKind>("setChannelKindUseCaseProvider");
const Provider<FollowChannel> followChannelUseCaseProvider =
    useCaseProvider<FollowChannel>("followChannelUseCaseProvider");
const Provider<UnfollowChannel> unfollowChannelUseCaseProvider =
    useCaseProvider<UnfollowChannel>("unfollowChannelUseCaseProvider");
const Provider<SetChannelPrivate> setChannelPrivateUseCaseProvider =
    useCaseProvider<SetChannelPrivate>("setChannelPrivateUseCaseProvider");
const Provider<SetChannelOverwrite> setChannelOverwriteUseCaseProvider =
    useCaseProvider<SetChannelOverwrite>("setChannelOverwriteUseCaseProvider");
const Provider<SetSpecialChannels> setSpecialChannelsUseCaseProvider =
    useCaseProvider<SetSpecialChannels>("setSpecialChannelsUseCaseProvider");
const Provider<GetChannelFollows> getChannelFollowsUseCaseProvider =
    useCaseProvider<GetChannelFollows>("getChannelFollowsUseCaseProvider");
const Provider<GetChannelOverwrites> getChannelOverwritesUseCaseProvider =
    useCaseProvider<GetChannelOverwrites>("getChannelOverwritesUseCaseProvider");

// The controller is given the container and not a use case, so this builder watches nothing
// itself. What the controller reads from the container is not recorded as a dependency by this
// lambda.
const Provider<ChannelsController> channelsControllerProvider(
    "channelsControllerProvider",
    [](ProviderRef& ref) { return std::make_shared<ChannelsController>(ref.container()); }, kAutoDispose);

}  // namespace tavrune
