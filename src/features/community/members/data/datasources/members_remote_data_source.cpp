/*
 * Sends each member operation as one POST with a JSON body. The public methods differ only in path
 * and fields; all of them go through post(), which hands the shared client to postOrThrow. None of
 * them waits for the reply itself: the task is returned to the caller, where a failure surfaces
 * once it is awaited.
 */
#include "features/community/members/data/datasources/members_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"

namespace tavrune {

namespace {

// The guild id always travels under "guildId" here.
QJsonObject memberBody(const QString& guildId, const QString& username) {
  // The keys are part of the request format. Methods with a further field insert it into this
  // object before posting.
  return QJsonObject{{"guildId", guildId}, {"username", username}};
}

}  // namespace

MembersRemoteDataSource::MembersRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

// Path and body are taken by value and moved on, so the request does not depend on strings or
// objects of the calling method, which returns at once.
QCoro::Task<Unit> MembersRemoteDataSource::post(QString path, QJsonObject body) {
  return postOrThrow(client_, std::move(path), std::move(body));
}

QCoro::Task<Unit> MembersRemoteDataSource::timeout(QString guildId, QString username, int minutes) {
  QJsonObject body = memberBody(guildId, username);
  // Sent as a JSON number, not as text, and without a range check here.
  body.insert(QStringLiteral("minutes"), minutes);
  return post(QStringLiteral("/guilds/members/timeout"), body);
}

QCoro::Task<Unit> MembersRemoteDataSource::ban(QString guildId, QString username, QString reason) {
  QJsonObject body = memberBody(guildId, username);
  body.insert(QStringLiteral("reason"), reason);
  return post(QStringLiteral("/guilds/members/ban"), body);
}

QCoro::Task<Unit> MembersRemoteDataSource::unban(QString guildId, QString username) {
  return post(QStringLiteral("/guilds/members/unban"), memberBody(guildId, username));
}

QCoro::Task<Unit> MembersRemoteDataSource::kick(QString guildId, QString username) {
  return post(QStringLiteral("/guilds/members/kick"), memberBody(guildId, username));
}

QCoro::Task<Unit> MembersRemoteDataSource::setRole(QString guildId, QString username, QString role) {
  QJsonObject body = memberBody(guildId, username);
  body.insert(QStringLiteral("role"), role);
  return post(QStringLiteral("/guilds/members/role"), body);
}

QCoro::Task<Unit> MembersRemoteDataSource::setNickname(QString guildId, QString nickname) {
  // Built by hand because memberBody would add a "username" key, and this request names no other
  // member.
  return post(QStringLiteral("/guilds/members/nickname"), QJsonObject{{"guildId", guildId}, {"nickname", nickname}});
}

// Directly under "/guilds", not under "/guilds/members".
QCoro::Task<Unit> MembersRemoteDataSource::transferOwnership(QString guildId, QString username) {
  return post(QStringLiteral("/guilds/transfer"), memberBody(guildId, username));
}

}  // namespace tavrune
