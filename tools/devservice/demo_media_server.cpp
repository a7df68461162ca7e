#include "demo_media_server.h"

#include "demo_world.h"

#include "core/media_webrtc/media_identity.h"
#include "core/voice_session/loopback_media_room.h"

#include <QJsonDocument>

namespace tavrune::devservice {

namespace {

const QString kMediaServerName = QStringLiteral("demo-media-server");

// What the others in the room read of the participant ("premium", "bot"),
// signed into the claim with the name; empty for a name no account has.
QString participantMetadata(DemoWorld& world, const QString& user, const QString& name) {
  QJsonObject metadata;
  if (const DemoUser* account = world.userNamed(user)) {
    metadata = QJsonObject{{"premium", account->premium}, {"bot", account->bot}};
  }
  if (!name.isEmpty()) metadata.insert(QStringLiteral("name"), name);
  if (metadata.isEmpty()) return {};
  return QString::fromUtf8(QJsonDocument(metadata).toJson(QJsonDocument::Compact));
}

}  // namespace

DemoMediaServer::DemoMediaServer(testing::FakeService& service)
    : QObject(&service),
      world_(DemoWorld::of(service)),
      janus_(qEnvironmentVariable("TAVRUNE_JANUS_URL")),
      tokens_(QUrl(qEnvironmentVariable("TAVRUNE_JANUS_ADMIN_URL")), qEnvironmentVariable("TAVRUNE_JANUS_ADMIN_SECRET")),
      rooms_(QUrl(qEnvironmentVariable("TAVRUNE_JANUS_ADMIN_URL")), qEnvironmentVariable("TAVRUNE_JANUS_ADMIN_SECRET"),
             qEnvironmentVariable("TAVRUNE_JANUS_ROOM", QStringLiteral("1234")).toLongLong()) {
  setObjectName(kMediaServerName);
}

DemoMediaServer& DemoMediaServer::of(testing::FakeService& service) {
  if (auto* server = service.findChild<DemoMediaServer*>(kMediaServerName, Qt::FindDirectChildrenOnly)) return *server;
  return *new DemoMediaServer(service);
}

std::optional<QJsonObject> DemoMediaServer::entry(const QString& user, const QString& room, const QString& name) {
  const std::optional<qint64> number = rooms_.roomFor(room);
  if (!number) return std::nullopt;
  const std::optional<QString> token = tokens_.issue(user, room, *number, participantMetadata(world_, user, name));
  if (!token) return std::nullopt;
  return QJsonObject{{"url", janus_ + QStringLiteral("/?room=") + QString::number(*number)}, {"token", *token}};
}

QJsonObject DemoMediaServer::inProcessEntry(const QString& user, const QString& room, const QString& name) {
  const QString token = user + QLatin1Char(':') + room;
  LoopbackMediaRoom::vouch(token, participantMetadata(world_, user, name));
  return QJsonObject{{"url", QStringLiteral("loopback://media/") + room}, {"token", token}};
}

void DemoMediaServer::drop(const QString& user, const QString& room) {
  if (const std::optional<qint64> first = tokens_.firstFeedOf(user, room)) {
    for (qint64 feed = *first; feed < *first + kFeedsPerClaim; ++feed) rooms_.kick(room, feed);
  }
  tokens_.revoke(user, room);
}

}  // namespace tavrune::devservice
