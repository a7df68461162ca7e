#include "demo_data.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// Room credentials and the voice loops. With TAVRUNE_JANUS_URL set (the
// media server's WebSocket address, e.g. ws://10.200.0.1:8188) the token
// names a room there (TAVRUNE_JANUS_ROOM, 1234 by default) and the client
// joins it over WebRTC; otherwise it gets an address of the in-process room.
void installVoiceDemo(testing::FakeService& service, const DemoAccount& account) {
  const QString janus = qEnvironmentVariable("TAVRUNE_JANUS_URL");
  const QString room = qEnvironmentVariable("TAVRUNE_JANUS_ROOM", QStringLiteral("1234"));
  const QString user = account.username;
  service.on("GET", "/livekit/token", [janus, room, user](const RecordedRequest& r) {
    const QString channel = r.query.queryItemValue(QStringLiteral("channel"));
    if (channel.isEmpty()) return FakeReply::error(QStringLiteral("channel required"), 400);
    const QString url = janus.isEmpty() ? QStringLiteral("loopback://media/") + channel
                                        : janus + QStringLiteral("/?room=") + room;
    return FakeReply::json(QJsonObject{{"url", url}, {"token", user + QLatin1Char(':') + channel}});
  });
  service.on("POST", "/voice/heartbeat", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("GET", "/voice/modstate", FakeReply::json(QJsonObject{{"state", QJsonObject{}}, {"deafened", QJsonArray{}}}));
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{user}}}));
  service.on("GET", "/voice/activity", FakeReply::json(QJsonObject{}));
  service.on("POST", "/voice/leave", FakeReply::json(QJsonObject{{"ok", true}}));
}

const DemoRegistration kVoiceDemoRegistration("voice", &installVoiceDemo);

}  // namespace

}  // namespace tavrune::devservice
