#pragma once

#include "core/di/provider_container.h"

#include <QString>

#include <functional>

namespace tavrune {

class GuildsRemoteDataSource;
class GuildsRepository;
class GetGuilds;
class CreateGuild;
class JoinGuild;
class DiscoverGuilds;
class GetGuildMembers;
class GetGuildMembersPage;
class GetGuildInvites;
class GetGuildBans;
class MarkGuildRead;
class LeaveOrDeleteGuild;
class BoostGuild;
class GuildsController;

// Released when nobody holds them.
extern const Provider<GuildsRemoteDataSource> guildsRemoteDataSourceProvider;
extern const Provider<GuildsRepository> guildsRepositoryProvider;
extern const Provider<GetGuilds> getGuildsUseCaseProvider;
extern const Provider<CreateGuild> createGuildUseCaseProvider;
extern const Provider<JoinGuild> joinGuildUseCaseProvider;
extern const Provider<DiscoverGuilds> discoverGuildsUseCaseProvider;
extern const Provider<GetGuildMembers> getGuildMembersUseCaseProvider;
extern const Provider<GetGuildMembersPage> getGuildMembersPageUseCaseProvider;
extern const Provider<GetGuildInvites> getGuildInvitesUseCaseProvider;
extern const Provider<GetGuildBans> getGuildBansUseCaseProvider;
extern const Provider<MarkGuildRead> markGuildReadUseCaseProvider;
extern const Provider<LeaveOrDeleteGuild> leaveOrDeleteGuildUseCaseProvider;
extern const Provider<BoostGuild> boostGuildUseCaseProvider;

// Lives as long as the container, so the list survives page changes. The
// first read starts loading the list.
extern const Provider<GuildsController> guildsControllerProvider;

// Set by start-up to the analytics log; the controller records "server_join"
// through it, and nothing is recorded while it is unset.
std::function<void(const QString&)>& guildsAnalyticsHook();

}  // namespace tavrune
