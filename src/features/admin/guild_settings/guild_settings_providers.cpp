#include "features/admin/guild_settings/guild_settings_providers.h"
#include "features/admin/guild_settings/presentation/controllers/guild_settings_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/admin/guild_settings/data/repositories/guild_settings_repository_impl.h"

namespace tavrune {

const Provider<GuildSettingsRemoteDataSource> guildSettingsRemoteDataSourceProvider =
    providerOf<GuildSettingsRemoteDataSource, GuildSettingsRemoteDataSource>(
        "guildSettingsRemoteDataSourceProvider", dioProvider);

const Provider<GuildSettingsRepository> guildSettingsRepositoryProvider =
    providerOf<GuildSettingsRepository, GuildSettingsRepositoryImpl>("guildSettingsRepositoryProvider",
                                                                     guildSettingsRemoteDataSourceProvider);

const Provider<RenameGuild> renameGuildUseCaseProvider =
    providerOf<RenameGuild>("renameGuildUseCaseProvider", guildSettingsRepositoryProvider);
const Provider<SetGuildDescription> setGuildDescriptionUseCaseProvider =
    providerOf<SetGuildDescription>("setGuildDescriptionUseCaseProvider", guildSettingsRepositoryProvider);
const Provider<SetGuildImage> setGuildImageUseCaseProvider =
    providerOf<SetGuildImage>("setGuildImageUseCaseProvider", guildSettingsRepositoryProvider);
const Provider<SetGuildVanity> setGuildVanityUseCaseProvider =
    providerOf<SetGuildVanity>("setGuildVanityUseCaseProvider", guildSettingsRepositoryProvider);
const Provider<SetGuildPublic> setGuildPublicUseCaseProvider =
    providerOf<SetGuildPublic>("setGuildPublicUseCaseProvider", guildSettingsRepositoryProvider);
const Provider<SetGuildRules> setGuildRulesUseCaseProvider =
    providerOf<SetGuildRules>("setGuildRulesUseCaseProvider", guildSettingsRepositoryProvider);
const Provider<SetGuildSafety> setGuildSafetyUseCaseProvider =
    providerOf<SetGuildSafety>("setGuildSafetyUseCaseProvider", guildSettingsRepositoryProvider);
const Provider<AcceptScreening> acceptScreeningUseCaseProvider =
    providerOf<AcceptScreening>("acceptScreeningUseCaseProvider", guildSettingsRepositoryProvider);
const Provider<CreateInvite> createInviteUseCaseProvider =
    providerOf<CreateInvite>("createInviteUseCaseProvider", guildSettingsRepositoryProvider);
const Provider<RevokeInvite> revokeInviteUseCaseProvider =
    providerOf<RevokeInvite>("revokeInviteUseCaseProvider", guildSettingsRepositoryProvider);

const Provider<GuildSettingsController> guildSettingsControllerProvider =
    containerProvider<GuildSettingsController>("guildSettingsControllerProvider");

}  // namespace tavrune
