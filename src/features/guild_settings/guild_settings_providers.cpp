#include "features/guild_settings/guild_settings_providers.h"

#include "core/di/providers.h"
#include "features/guild_settings/data/repositories/guild_settings_repository_impl.h"

namespace tavrune {

namespace {

constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

template <typename U>
Provider<U> useCaseProvider(const char* name) {
  return Provider<U>(QString::fromLatin1(name),
                     [](ProviderRef& ref) { return std::make_shared<U>(ref.watch(guildSettingsRepositoryProvider)); },
                     kAutoDispose);
}

}  // namespace

const Provider<GuildSettingsRemoteDataSource> guildSettingsRemoteDataSourceProvider(
    "guildSettingsRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<GuildSettingsRemoteDataSource> {
      return std::make_shared<GuildSettingsRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAutoDispose);

const Provider<GuildSettingsRepository> guildSettingsRepositoryProvider(
    "guildSettingsRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<GuildSettingsRepository> {
      return std::make_shared<GuildSettingsRepositoryImpl>(ref.watch(guildSettingsRemoteDataSourceProvider));
    },
    kAutoDispose);

const Provider<RenameGuild> renameGuildUseCaseProvider = useCaseProvider<RenameGuild>("renameGuildUseCaseProvider");
const Provider<SetGuildDescription> setGuildDescriptionUseCaseProvider =
    useCaseProvider<SetGuildDescription>("setGuildDescriptionUseCaseProvider");
const Provider<SetGuildImage> setGuildImageUseCaseProvider =
    useCaseProvider<SetGuildImage>("setGuildImageUseCaseProvider");
const Provider<SetGuildVanity> setGuildVanityUseCaseProvider =
    useCaseProvider<SetGuildVanity>("setGuildVanityUseCaseProvider");
const Provider<SetGuildPublic> setGuildPublicUseCaseProvider =
    useCaseProvider<SetGuildPublic>("setGuildPublicUseCaseProvider");
const Provider<SetGuildRules> setGuildRulesUseCaseProvider =
    useCaseProvider<SetGuildRules>("setGuildRulesUseCaseProvider");
const Provider<SetGuildSafety> setGuildSafetyUseCaseProvider =
    useCaseProvider<SetGuildSafety>("setGuildSafetyUseCaseProvider");
const Provider<AcceptScreening> acceptScreeningUseCaseProvider =
    useCaseProvider<AcceptScreening>("acceptScreeningUseCaseProvider");
const Provider<CreateInvite> createInviteUseCaseProvider =
    useCaseProvider<CreateInvite>("createInviteUseCaseProvider");
const Provider<RevokeInvite> revokeInviteUseCaseProvider =
    useCaseProvider<RevokeInvite>("revokeInviteUseCaseProvider");

const Provider<GuildSettingsController> guildSettingsControllerProvider(
    "guildSettingsControllerProvider",
    [](ProviderRef& ref) { return std::make_shared<GuildSettingsController>(ref.container()); }, kAutoDispose);

}  // namespace tavrune
