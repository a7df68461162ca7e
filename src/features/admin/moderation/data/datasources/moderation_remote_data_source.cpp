#include "features/admin/moderation/data/datasources/moderation_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/query_encoding.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

namespace tavrune {

ModerationRemoteDataSource::ModerationRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<AutomodRule>> ModerationRemoteDataSource::getAutomodRules(QString guildId) {
  return getRecords<AutomodRule>(client_, QStringLiteral("/guilds/automod"), QStringLiteral("rules"),
                                 encodedQuery({{QStringLiteral("guildId"), guildId}}));
}

QCoro::Task<Unit> ModerationRemoteDataSource::addAutomodRule(QString guildId, QString keyword) {
  return postOrThrow(client_, QStringLiteral("/guilds/automod/add"), {{"guildId", guildId}, {"keyword", keyword}});
}

QCoro::Task<Unit> ModerationRemoteDataSource::removeAutomodRule(qint64 ruleId) {
  return postOrThrow(client_, QStringLiteral("/guilds/automod/remove"), {{"id", ruleId}});
}

QCoro::Task<QList<AuditEntry>> ModerationRemoteDataSource::getAuditLog(QString guildId) {
  return getRecords<AuditEntry>(client_, QStringLiteral("/guilds/audit"), QStringLiteral("entries"),
                                encodedQuery({{QStringLiteral("guildId"), guildId}}));
}

QCoro::Task<Unit> ModerationRemoteDataSource::report(QString reportedUsername, QString category,
                                                         QString description, QString channelId) {
  // "channelId" is always present, empty when the behaviour had no channel.
  return postOrThrow(client_, QStringLiteral("/reports"),
                     {{"reportedUsername", reportedUsername},
                      {"category", category},
                      {"description", description},
                      {"channelId", channelId}});
}

QCoro::Task<Unit> ModerationRemoteDataSource::submitAppeal(QString username, QString email, QString message) {
  // Sent from the sign-in page, usually without a session: the client adds
  // the bearer header only when a token is stored.
  return postOrThrow(client_, QStringLiteral("/appeal"), {{"username", username}, {"email", email}, {"message", message}});
}

}  // namespace tavrune
