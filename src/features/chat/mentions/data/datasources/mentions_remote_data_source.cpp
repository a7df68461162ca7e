#include "features/chat/mentions/data/datasources/mentions_remote_data_source.h"

#include "features/community/channels/data/datasources/guild_admin_requests.h"

namespace tavrune {

MentionsRemoteDataSource::MentionsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<QList<Mention>> MentionsRemoteDataSource::getMentions() {
  return getRecords<Mention>(client_, QStringLiteral("/mentions"), QStringLiteral("mentions"), {});
}

}  // namespace tavrune
