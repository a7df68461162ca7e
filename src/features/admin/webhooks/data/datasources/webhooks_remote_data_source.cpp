#include "features/admin/webhooks/data/datasources/webhooks_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/query_encoding.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

namespace tavrune {

WebhooksRemoteDataSource::WebhooksRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<Webhook>> WebhooksRemoteDataSource::getWebhooks(QString channelId) {
  return getRecords<Webhook>(client_, QStringLiteral("/webhooks"), QStringLiteral("webhooks"),
                             encodedQuery({{QStringLiteral("channelId"), channelId}}));
}

QCoro::Task<Unit> WebhooksRemoteDataSource::create(QString channelId, QString name) {
  return postOrThrow(client_, QStringLiteral("/webhooks/create"), {{"channelId", channelId}, {"name", name}});
}

QCoro::Task<Unit> WebhooksRemoteDataSource::rename(QString webhookId, QString name) {
  return postOrThrow(client_, QStringLiteral("/webhooks/rename"), {{"id", webhookId}, {"name", name}});
}

QCoro::Task<Unit> WebhooksRemoteDataSource::deleteWebhook(QString webhookId) {
  return postOrThrow(client_, QStringLiteral("/webhooks/delete"), {{"id", webhookId}});
}

}  // namespace tavrune
