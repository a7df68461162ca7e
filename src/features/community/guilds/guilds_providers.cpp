/*
 * Wires the guild feature together as a chain of providers: the network client feeds the data
 * source, that feeds the repository, and the repository feeds each use case. The controller stands
 * apart: it gets the container itself and reads the use cases when an operation needs them.
 * Analytics goes through a replaceable hook, so the controller does not depend on the analytics
 * log.
 */
#include "features/community/guilds/guilds_providers.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/community/guilds/data/datasources/guilds_remote_data_source.h"
#include "features/community/guilds/data/repositories/guilds_repository_impl.h"
#include "features/community/guilds/domain/usecases/create_guild.h"
#include "features/community/guilds/domain/usecases/get_guilds.h"
#include "features/community/guilds/domain/usecases/guild_ops_usecases.h"
#include "features/community/guilds/domain/usecases/join_guild.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

namespace tavrune {

// The definitions run in dependency order. Globals in one source file are initialised from top to
// bottom, so moving a provider above the one it takes as an argument would pass an object not yet
// constructed.
const Provider<GuildsRemoteDataSource> guildsRemoteDataSourceProvider =
    providerOf<GuildsRemoteDataSource, GuildsRemoteDataSource>("guildsRemoteDataSourceProvider", dioProvider);

// The first type is what readers get, the second what is built, so use cases see only the
// interface.
const Provider<GuildsRepository> guildsRepositoryProvider =
    providerOf<GuildsRepository, GuildsRepositoryImpl>("guildsRepositoryProvider", guildsRemoteDataSourceProvider);

const Provider<GetGuilds> getGuildsUseCaseProvider =
    providerOf<GetGuilds>("getGuildsUseCaseProvider", guildsRepositoryProvider);
const Provider<CreateGuild> createGuildUseCaseProvider =
    providerOf<CreateGuild>("createGuildUseCaseProvider", guildsRepositoryProvider);
const Provider<JoinGuild> joinGuildUseCaseProvider =
    providerOf<JoinGuild>("joinGuildUseCaseProvider", guildsRepositoryProvider);
const Provider<DiscoverGuilds> discoverGuildsUseCaseProvider =
    providerOf<DiscoverGuilds>("discoverGuildsUseCaseProvider", guildsRepositoryProvider);
const Provider<GetGuildMembers> getGuildMembersUseCaseProvider =
    providerOf<GetGuildMembers>("getGuildMembersUseCaseProvider", guildsRepositoryProvider);
const Provider<GetGuildMembersPage> getGuildMembersPageUseCaseProvider =
    providerOf<GetGuildMembersPage>("getGuildMembersPageUseCaseProvider", guildsRepositoryProvider);
const Provider<GetGuildInvites> getGuildInvitesUseCaseProvider =
    providerOf<GetGuildInvites>("getGuildInvitesUseCaseProvider", guildsRepositoryProvider);
const Provider<GetGuildBans> getGuildBansUseCaseProvider =
    providerOf<GetGuildBans>("getGuildBansUseCaseProvider", guildsRepositoryProvider);
const Provider<MarkGuildRead> markGuildReadUseCaseProvider =
    providerOf<MarkGuildRead>("markGuildReadUseCaseProvider", guildsRepositoryProvider);
const Provider<LeaveOrDeleteGuild> leaveOrDeleteGuildUseCaseProvider =
    providerOf<LeaveOrDeleteGuild>("leaveOrDeleteGuildUseCaseProvider", guildsRepositoryProvider);
const Provider<BoostGuild> boostGuildUseCaseProvider =
    providerOf<BoostGuild>("boostGuildUseCaseProvider", guildsRepositoryProvider);

// The hook is looked up at each event and not captured, so start-up may set or replace it after
// the controller exists. Calling an empty std::function throws, hence the test.
const Provider<GuildsController> guildsControllerProvider("guildsControllerProvider", [](ProviderRef& ref) {
  auto controller = std::make_shared<GuildsController>(ref.container(), [](const QString& name) {
    if (guildsAnalyticsHook()) guildsAnalyticsHook()(name);
  });
  // The task is not awaited: QCoro starts it at once and it finishes on its own after the
  // controller is returned. A failed request shows up in the controller's state, since load() does
  // not throw it.
  controller->load();
  return controller;
});

// A function-local static is built on the first call, so the hook is ready even for code that runs
// during start-up. The returned reference is to the one shared hook, and assigning to it changes
// it for everyone.
std::function<void(const QString&)>& guildsAnalyticsHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

}  // namespace tavrune
