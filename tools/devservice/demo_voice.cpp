#include "demo_data.h"
#include "demo_voice_rooms.h"
#include "demo_world.h"

#include "support/media_room_tokens.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::MediaRoomTokens;
using testing::RecordedRequest;

// Room credentials and the voice loops. With TAVRUNE_JANUS_URL set (the
// media server's WebSocket address, e.g. ws://10.200.0.1:8188) the token
// names a room there (TAVRUNE_JANUS_ROOM, 1234 by default) and the client
// joins it over WebRTC; otherwise it gets an address of the in-process room.
// The media token is signed, so the others in the room know who each
// participant is; with TAVRUNE_JANUS_ADMIN_URL (the server's HTTP admin
// address, e.g. http://10.200.0.1:7088/admin) and TAVRUNE_JANUS_ADMIN_SECRET
// each token is also added to a server that checks tokens, and revoked on
// leave, so the room number alone lets nobody in.
void installVoiceDemo(testing::FakeService& service, const DemoAccount& account) {
  const QString janus = qEnvironmentVariable("TAVRUNE_JANUS_URL");
  const QString room = qEnvironmentVariable("TAVRUNE_JANUS_ROOM", QStringLiteral("1234"));
  const QString user = account.username;
  auto tokens = std::make_shared<MediaRoomTokens>(QUrl(qEnvironmentVariable("TAVRUNE_JANUS_ADMIN_URL")),
                                                  qEnvironmentVariable("TAVRUNE_JANUS_ADMIN_SECRET"));
  DemoWorld* world = &DemoWorld::of(service);
  DemoVoiceRooms* voiceRooms = &DemoVoiceRooms::of(service);
  service.on("GET", "/livekit/token", [janus, room, user, tokens, world, voiceRooms](const RecordedRequest& r) {
    const QString channel = r.query.queryItemValue(QStringLiteral("channel"));
    if (channel.isEmpty()) return FakeReply::error(QStringLiteral("channel required"), 400);
    // The room knows each participant by the account the request comes from.
    const QString caller = world->caller(r);
    const QString who = caller.isEmpty() ? user : caller;
    voiceRooms->enter(channel, caller);
    if (janus.isEmpty()) {
      // Alone in the in-process room, a client still sees two members there.
      return FakeReply::json(QJsonObject{{"url", QStringLiteral("loopback://media/") + channel +
                                                     QStringLiteral("?demo=ayse,mehmet")},
                                         {"token", who + QLatin1Char(':') + channel}});
    }
    const std::optional<QString> token = tokens->issue(who, channel, room.toLongLong());
    if (!token) return FakeReply::error(QStringLiteral("media server unavailable"), 503);
    return FakeReply::json(QJsonObject{{"url", janus + QStringLiteral("/?room=") + room}, {"token", *token}});
  });
  service.on("POST", "/voice/heartbeat", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("GET", "/voice/modstate", FakeReply::json(QJsonObject{{"state", QJsonObject{}}, {"deafened", QJsonArray{}}}));
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{user}}}));
  service.on("POST", "/voice/leave", [user, tokens, world, voiceRooms](const RecordedRequest& r) {
    const QString caller = world->caller(r);
    voiceRooms->leave(r.jsonObject().value(QLatin1String("channel")).toString(), caller);
    tokens->revoke(caller.isEmpty() ? user : caller, r.jsonObject().value(QLatin1String("channel")).toString());
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kVoiceDemoRegistration("voice", &installVoiceDemo);

}  // namespace

}  // namespace tavrune::devservice
