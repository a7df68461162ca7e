#pragma once

#include "core/di/provider_container.h"
#include "features/admin/guild_settings/data/datasources/guild_settings_remote_data_source.h"
#include "features/admin/guild_settings/domain/repositories/guild_settings_repository.h"
#include "features/admin/guild_settings/domain/usecases/guild_settings_usecases.h"

namespace tavrune {

class GuildSettingsController;

// Every provider is released when nothing holds its value any more; none
// holds data, so nothing is lost.
extern const Provider<GuildSettingsRemoteDataSource> guildSettingsRemoteDataSourceProvider;
extern const Provider<GuildSettingsRepository> guildSettingsRepositoryProvider;

extern const Provider<RenameGuild> renameGuildUseCaseProvider;
extern const Provider<SetGuildDescription> setGuildDescriptionUseCaseProvider;
extern const Provider<SetGuildImage> setGuildImageUseCaseProvider;
extern const Provider<SetGuildVanity> setGuildVanityUseCaseProvider;
extern const Provider<SetGuildPublic> setGuildPublicUseCaseProvider;
extern const Provider<SetGuildRules> setGuildRulesUseCaseProvider;
extern const Provider<SetGuildSafety> setGuildSafetyUseCaseProvider;
extern const Provider<AcceptScreening> acceptScreeningUseCaseProvider;
extern const Provider<CreateInvite> createInviteUseCaseProvider;
extern const Provider<RevokeInvite> revokeInviteUseCaseProvider;

extern const Provider<GuildSettingsController> guildSettingsControllerProvider;

}  // namespace tavrune
