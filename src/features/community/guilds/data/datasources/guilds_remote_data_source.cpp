/*
 * Sends the guild requests and turns the replies into models, raw JSON objects or a status. Most
 * reads use a shared list or map getter with the guild id in the query, while writes post a small
 * JSON body; getGuilds and joinGuild parse the raw reply themselves through parseValue. Each
 * method that awaits first copies `client_` into a local, so the coroutine frame keeps the client
 * alive until the reply is in, even when this object is destroyed meanwhile.
 */
#include "features/community/guilds/data/datasources/guilds_remote_data_source.h"

#include "core/error/exceptions.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/query_encoding.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune {

namespace {

const QString kGuildId = QStringLiteral("guildId");

QJsonObject guildBody(const QString& guildId) { return QJsonObject{{kGuildId, guildId}}; }

QUrlQuery guildIdQuery(const QString& guildId) { return encodedQuery({{kGuildId, guildId}}); }

// Any JSON value, scalars and null included (QJsonDocument takes only
// objects and arrays at the top level). Undefined when the body is not JSON.
QJsonValue parseValue(const QByteArray& body) {
  QJsonParseError err{};
  // The brackets make any value a legal top-level array: `null` becomes `[null]` and comes back as
  // item 0. The size test below is needed because an empty body parses as `[]`, and `1,2` would
  // parse as two items.
  const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &err);
  if (err.error != QJsonParseError::NoError || doc.array().size() != 1) return QJsonValue(QJsonValue::Undefined);
  return doc.array().at(0);
}

}  // namespace

GuildsRemoteDataSource::GuildsRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<GuildModel>> GuildsRemoteDataSource::getGuilds() {
  auto client = client_;
  const HttpResponse r = co_await getOrThrowNetwork(*client, QStringLiteral("/guilds"));
  throwUnlessOk(r);
  const QJsonValue body = parseValue(r.body);
  // A JSON null counts as no guilds and gives an empty list. A body that is not JSON comes back
  // from parseValue as Undefined, which is neither null nor an array, so it throws on the next
  // line like any other wrong type.
  if (body.isNull()) co_return QList<GuildModel>{};
  if (!body.isArray()) throw JsonTypeError("the guild list reply is not a list");
  QList<GuildModel> out;
  for (const auto& item : json::objects(body)) out.append(GuildModel::fromJson(item));
  co_return out;
}

QCoro::Task<Unit> GuildsRemoteDataSource::createGuild(QString name, QString templateKey) {
  QJsonObject body{{"name", name}};
  // An empty key leaves "template" out of the body instead of sending an empty text.
  if (!templateKey.isEmpty()) body.insert(QStringLiteral("template"), templateKey);
  return postOrThrow(client_, QStringLiteral("/guilds/create"), body);
}

QCoro::Task<QString> GuildsRemoteDataSource::joinGuild(QString inviteCode) {
  auto client = client_;
  // Built before the co_await: g++ 12 rejects a braced list inside one.
  const QJsonObject body{{"inviteCode", inviteCode}};
  const HttpResponse r = co_await postOrThrowReply(client, QStringLiteral("/guilds/join"), body);
  co_return json::text(json::object(parseValue(r.body)).value(QStringLiteral("id")));
}

QCoro::Task<QList<QJsonObject>> GuildsRemoteDataSource::discoverGuilds(QString query) {
  auto client = client_;
  const QUrlQuery q = encodedQuery({{QStringLiteral("q"), query}});
  co_return co_await dioGetList(*client, QStringLiteral("/guilds/discover"), QStringLiteral("guilds"), q);
}

// Reads the same path as getMembersPage, but takes just the "members" list out of the reply; that
// method returns the whole reply object.
QCoro::Task<QList<QJsonObject>> GuildsRemoteDataSource::getMembers(QString guildId) {
  auto client = client_;
  co_return co_await dioGetList(*client, QStringLiteral("/guilds/members"), QStringLiteral("members"),
                                guildIdQuery(guildId));
}

QCoro::Task<QJsonObject> GuildsRemoteDataSource::getMembersPage(QString guildId, std::optional<QString> cursor) {
  auto client = client_;
  // Without a cursor the query holds the guild id alone. With one, it is passed on as "after",
  // even when its text is empty.
  const QUrlQuery q = cursor ? encodedQuery({{kGuildId, guildId}, {QStringLiteral("after"), *cursor}}) : guildIdQuery(guildId);
  co_return co_await dioGetMap(*client, QStringLiteral("/guilds/members"), q);
}

QCoro::Task<QList<GuildInvite>> GuildsRemoteDataSource::getInvites(QString guildId) {
  auto client = client_;
  const auto items =
      co_await dioGetList(*client, QStringLiteral("/guilds/invites"), QStringLiteral("invites"), guildIdQuery(guildId));
  QList<GuildInvite> out;
  for (const auto& item : items) out.append(GuildInvite::fromJson(item));
  co_return out;
}

QCoro::Task<QList<Ban>> GuildsRemoteDataSource::getBans(QString guildId) {
  auto client = client_;
  const auto items =
      co_await dioGetList(*client, QStringLiteral("/guilds/bans"), QStringLiteral("bans"), guildIdQuery(guildId));
  QList<Ban> out;
  for (const auto& item : items) out.append(Ban::fromJson(item));
  co_return out;
}

QCoro::Task<int> GuildsRemoteDataSource::markRead(QString guildId) {
  auto client = client_;
  co_return co_await dioPostStatus(*client, QStringLiteral("/guilds/read"), guildBody(guildId));
}

QCoro::Task<Unit> GuildsRemoteDataSource::leaveOrDelete(QString guildId, bool deleteGuild) {
  const QString path = deleteGuild ? QStringLiteral("/guilds/delete") : QStringLiteral("/guilds/leave");
  return postOrThrow(client_, path, guildBody(guildId));
}

QCoro::Task<PostJsonResult> GuildsRemoteDataSource::boost(QString guildId, bool boosted) {
  auto client = client_;
  // `boosted` is the state the guild is in now, not the wanted one: true posts to
  // "/guilds/unboost", so the call works as a toggle.
  const QString path = boosted ? QStringLiteral("/guilds/unboost") : QStringLiteral("/guilds/boost");
  co_return co_await dioPostJson(*client, path, guildBody(guildId));
}

}  // namespace tavrune
