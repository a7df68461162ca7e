#include "features/admin/guild_settings/presentation/controllers/guild_settings_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/admin/guild_settings/guild_settings_providers.h"

namespace tavrune {

GuildSettingsController::GuildSettingsController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<bool> GuildSettingsController::rename(QString guildId, QString name) {
  return foldFlag(useCase(renameGuildUseCaseProvider)->call({guildId, name}));
}

QCoro::Task<bool> GuildSettingsController::setDescription(QString guildId, QString description) {
  return foldFlag(useCase(setGuildDescriptionUseCaseProvider)->call({guildId, description}));
}

QCoro::Task<bool> GuildSettingsController::setImage(QString guildId, std::optional<QString> iconUrl,
                                                    std::optional<QString> bannerUrl) {
  return foldFlag(useCase(setGuildImageUseCaseProvider)->call({guildId, iconUrl, bannerUrl}));
}

QCoro::Task<bool> GuildSettingsController::setVanity(QString guildId, QString code) {
  return foldFlag(useCase(setGuildVanityUseCaseProvider)->call({guildId, code}));
}

QCoro::Task<bool> GuildSettingsController::setPublic(QString guildId, bool isPublic) {
  return foldFlag(useCase(setGuildPublicUseCaseProvider)->call({guildId, isPublic}));
}

QCoro::Task<bool> GuildSettingsController::setRules(QString guildId, QString rules, bool screeningEnabled) {
  return foldFlag(useCase(setGuildRulesUseCaseProvider)->call({guildId, rules, screeningEnabled}));
}

QCoro::Task<bool> GuildSettingsController::setSafety(QString guildId, qint64 verificationLevel,
                                                     qint64 minAccountAgeHours) {
  return foldFlag(useCase(setGuildSafetyUseCaseProvider)->call({guildId, verificationLevel, minAccountAgeHours}));
}

QCoro::Task<bool> GuildSettingsController::acceptScreening(QString guildId) {
  return foldFlag(useCase(acceptScreeningUseCaseProvider)->call(guildId));
}

QCoro::Task<bool> GuildSettingsController::createInvite(QString guildId, qint64 maxUses, qint64 expiresInMinutes) {
  return foldFlag(useCase(createInviteUseCaseProvider)->call({guildId, maxUses, expiresInMinutes}));
}

QCoro::Task<bool> GuildSettingsController::revokeInvite(QString code) {
  return foldFlag(useCase(revokeInviteUseCaseProvider)->call(code));
}

}  // namespace tavrune
