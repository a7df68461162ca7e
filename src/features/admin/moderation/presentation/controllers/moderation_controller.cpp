#include "features/admin/moderation/presentation/controllers/moderation_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/admin/moderation/moderation_providers.h"

namespace tavrune {

ModerationController::ModerationController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QList<AutomodRule>>> ModerationController::getAutomodRules(QString guildId) {
  return foldValueOrNone(useCase(getAutomodRulesUseCaseProvider)->call(guildId));
}

QCoro::Task<bool> ModerationController::addAutomodRule(QString guildId, QString keyword) {
  return foldFlag(useCase(addAutomodRuleUseCaseProvider)->call({guildId, keyword}));
}

QCoro::Task<bool> ModerationController::removeAutomodRule(qint64 ruleId) {
  return foldFlag(useCase(removeAutomodRuleUseCaseProvider)->call(ruleId));
}

QCoro::Task<std::optional<QList<AuditEntry>>> ModerationController::getAuditLog(QString guildId) {
  return foldValueOrNone(useCase(getAuditLogUseCaseProvider)->call(guildId));
}

QCoro::Task<bool> ModerationController::report(QString reportedUsername, QString category, QString description,
                                               QString channelId) {
  return foldFlag(useCase(reportTargetUseCaseProvider)->call({reportedUsername, category, description, channelId}));
}

QCoro::Task<bool> ModerationController::submitAppeal(QString username, QString email, QString message) {
  return foldFlag(useCase(submitAppealUseCaseProvider)->call({username, email, message}));
}

}  // namespace tavrune
