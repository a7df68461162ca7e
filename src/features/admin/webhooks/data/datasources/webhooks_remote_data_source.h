#pragma once

#include "core/error/result.h"
#include "features/admin/webhooks/domain/entities/webhook.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// One REST call per webhook operation; throws ServerException or
// NetworkException.
class WebhooksRemoteDataSource final {
 public:
  explicit WebhooksRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<Webhook>> getWebhooks(QString channelId);
  QCoro::Task<Unit> create(QString channelId, QString name);
  QCoro::Task<Unit> rename(QString webhookId, QString name);
  QCoro::Task<Unit> deleteWebhook(QString webhookId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
