/*
 * Wires the guild feature as a chain of providers: the data source watches dioProvider, the
 * repository watches the data source, and the use cases watch the repository. Each link is built
 * by a lambda that runs when the provider is read, so the order of definitions here does not set
 * the order of construction. The controller stands apart: it receives the whole container, starts
 * its first load while being built, and reports events through a replaceable hook.
 */
#include "features/guilds/guilds_providers.h"

#include "core/di/providers.h"
#include "features/guilds/data/datasources/guilds_remote_data_source.h"
#include "features/guilds/data/repositories/guilds_repository_impl.h"
#include "features/guilds/domain/usecases/create_guild.h"
#include "features/guilds/domain/usecases/get_guilds.h"
#include "features/guilds/domain/usecases/guild_ops_usecases.h"
#include "features/guilds/domain/usecases/join_guild.h"
#include "features/guilds/presentation/controllers/guilds_controller.h"

namespace tavrune {

namespace {

constexpr auto kAuto = ProviderBase::Lifetime::AutoDispose;

// UseCaseT must be constructible from the shared repository pointer alone; a use case that needs
// more has to be given its own provider.
template <typename UseCaseT>
Provider<UseCaseT> useCaseProvider(const char* name) {
  return Provider<UseCaseT>(
      QString::fromLatin1(name),
      [](ProviderRef& ref) { return std::make_shared<UseCaseT>(ref.watch(guildsRepositoryProvider)); }, kAuto);
}

}  // namespace

// The spelled-out return type converts the implementation pointer to the interface, so watchers
// depend on the interface only.
const Provider<GuildsRemoteDataSource> guildsRemoteDataSourceProvider(
    "guildsRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<GuildsRemoteDataSource> {
      return std::make_shared<GuildsRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAuto);

const Provider<GuildsRepository> guildsRepositoryProvider(
    "guildsRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<GuildsRepository> {
      return std::make_shared<GuildsRepositoryImpl>(ref.watch(guildsRemoteDataSourceProvider));
    },
    kAuto);

const Provider<GetGuilds> getGuildsUseCaseProvider = useCaseProvider<GetGuilds>("getGuildsUseCaseProvider");
const Provider<CreateGuild> createGuildUseCaseProvider = useCaseProvider<CreateGuild>("createGuildUseCaseProvider");
const Provider<JoinGuild> joinGuildUseCaseProvider = useCaseProvider<JoinGuild>("joinGuildUseCaseProvider");
const Provider<DiscoverGuilds> discoverGuildsUseCaseProvider =
    useCaseProvider<DiscoverGuilds>("discoverGuildsUseCaseProvider");
const Provider<GetGuildMembers> getGuildMembersUseCaseProvider =
    useCaseProvider<GetGuildMembers>("getGuildMembersUseCaseProvider");
const Provider<GetGuildMembersPage> getGuildMembersPageUseCaseProvider =
    useCaseProvider<GetGuildMembersPage>("getGuildMembersPageUseCaseProvider");
const Provider<GetGuildInvites> getGuildInvitesUseCaseProvider =
    useCaseProvider<GetGuildInvites>("getGuildInvitesUseCaseProvider");
const Provider<GetGuildBans> getGuildBansUseCaseProvider = useCaseProvider<GetGuildBans>("getGuildBansUseCaseProvider");
const Provider<MarkGuildRead> markGuildReadUseCaseProvider =
    useCaseProvider<MarkGuildRead>("markGuildReadUseCaseProvider");
const Provider<LeaveOrDeleteGuild> leaveOrDeleteGuildUseCaseProvider =
    useCaseProvider<LeaveOrDeleteGuild>("leaveOrDeleteGuildUseCaseProvider");
const Provider<BoostGuild> boostGuildUseCaseProvider = useCaseProvider<BoostGuild>("boostGuildUseCaseProvider");

// Built without kAuto, unlike the other providers here.
const Provider<GuildsController> guildsControllerProvider("guildsControllerProvider", [](ProviderRef& ref) {
  auto controller = std::make_shared<GuildsController>(ref.container(), [](const QString& name) {
    // The hook is looked up at each event, so one installed after the controller was built still
    // receives later events. The test is needed because calling an empty std::function throws.
    if (guildsAnalyticsHook()) guildsAnalyticsHook()(name);
  });
  controller->load();
  return controller;
});

// Returned by reference so that callers can assign it. The static is created on first use, which
// makes it usable from the initializers of other globals.
std::function<void(const QString&)>& guildsAnalyticsHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

}  // namespace tavrune
