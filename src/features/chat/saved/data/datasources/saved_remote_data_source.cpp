#include "features/chat/saved/data/datasources/saved_remote_data_source.h"

#include "core/network/post_or_throw.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

namespace tavrune {

SavedRemoteDataSource::SavedRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<SavedMessage>> SavedRemoteDataSource::getSaved() {
  return getRecords<SavedMessage>(client_, QStringLiteral("/saved"), QStringLiteral("saved"), {});
}

QCoro::Task<Unit> SavedRemoteDataSource::save(qint64 messageId) {
  return postOrThrow(client_, QStringLiteral("/saved"), {{"messageId", messageId}});
}

QCoro::Task<Unit> SavedRemoteDataSource::remove(qint64 messageId) {
  return postOrThrow(client_, QStringLiteral("/saved/remove"), {{"messageId", messageId}});
}

}  // namespace tavrune
