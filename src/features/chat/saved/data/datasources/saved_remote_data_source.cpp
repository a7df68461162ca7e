#include "features/chat/saved/data/datasources/saved_remote_data_source.h"

#include "core/network/post_or_throw.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

namespace tavrune {

SavedRemoteDataSourceImpl::SavedRemoteDataSourceImpl(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<SavedMessage>> SavedRemoteDataSourceImpl::getSaved() {
  return getRecords<SavedMessage>(client_, QStringLiteral("/saved"), QStringLiteral("saved"), {});
}

QCoro::Task<Unit> SavedRemoteDataSourceImpl::save(qint64 messageId) {
  return postOrThrow(client_, QStringLiteral("/saved"), {{"messageId", messageId}});
}

QCoro::Task<Unit> SavedRemoteDataSourceImpl::remove(qint64 messageId) {
  return postOrThrow(client_, QStringLiteral("/saved/remove"), {{"messageId", messageId}});
}

}  // namespace tavrune
