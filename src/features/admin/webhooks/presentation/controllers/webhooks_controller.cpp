#include "features/admin/webhooks/presentation/controllers/webhooks_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/admin/webhooks/webhooks_providers.h"

namespace tavrune {

WebhooksController::WebhooksController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QList<Webhook>>> WebhooksController::getWebhooks(QString channelId) {
  return foldValueOrNone(useCase(getWebhooksUseCaseProvider)->call(channelId));
}

QCoro::Task<bool> WebhooksController::create(QString channelId, QString name) {
  return foldFlag(useCase(createWebhookUseCaseProvider)->call({channelId, name}));
}

QCoro::Task<bool> WebhooksController::rename(QString webhookId, QString name) {
  return foldFlag(useCase(renameWebhookUseCaseProvider)->call({webhookId, name}));
}

QCoro::Task<bool> WebhooksController::deleteWebhook(QString webhookId) {
  return foldFlag(useCase(deleteWebhookUseCaseProvider)->call(webhookId));
}

}  // namespace tavrune
