/*
 * Publishes the provider handles of the channels feature to code that needs a channel operation.
 * The values build on each other: the data source, then the repository, then the use cases. The
 * matching source file defines them, and a new use case needs an entry in both places, because a
 * declaration alone compiles but fails to link once it is used.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/community/channels/data/datasources/channels_remote_data_source.h"
#include "features/community/channels/domain/repositories/channels_repository.h"
#include "features/community/channels/domain/usecases/channels_usecases.h"

namespace tavrune {

// Declared rather than included, so users of the use case providers do not also pull in the
// presentation layer.
class ChannelsController;

// Every provider is released when nothing holds its value any more.
extern const Provider<ChannelsRemoteDataSource> channelsRemoteDataSourceProvider;
// Typed as the interface, which keeps ChannelsRepositoryImpl out of the headers that include this
// one.
extern const Provider<ChannelsRepository> channelsRepositoryProvider;

extern const Provider<CreateChannel> createChannelUseCaseProvider;
extern const Provider<DeleteChannel> deleteChannelUseCaseProvider;
extern const Provider<ReorderChannels> reorderChannelsUseCaseProvider;
extern const Provider<MoveChannel> moveChannelUseCaseProvider;
extern const Provider<RenameChannel> renameChannelUseCaseProvider;
extern const Provider<SetChannelTopic> setChannelTopicUseCaseProvider;
extern const Provider<SetChannelStatus> setChannelStatusUseCaseProvider;
extern const Provider<SetChannelSlowmode> setChannelSlowmodeUseCaseProvider;
extern const Provider<SetChannelUserLimit> setChannelUserLimitUseCaseProvider;
extern const Provider<SetChannelLocked> setChannelLockedUseCaseProvider;
extern const Provider<SetChannelKind> setChannelKindUseCaseProvider;
extern const Provider<FollowChannel> followChannelUseCaseProvider;
extern const Provider<UnfollowChannel> unfollowChannelUseCaseProvider;
extern const Provider<SetChannelPrivate> setChannelPrivateUseCaseProvider;
extern const Provider<SetChannelOverwrite> setChannelOverwriteUseCaseProvider;
extern const Provider<SetSpecialChannels> setSpecialChannelsUseCaseProvider;
extern const Provider<GetChannelFollows> getChannelFollowsUseCaseProvider;
extern const Provider<GetChannelOverwrites> getChannelOverwritesUseCaseProvider;

extern const Provider<ChannelsController> channelsControllerProvider;

}  // namespace tavrune
