#include "demo_data.h"
#include "demo_media_server.h"
#include "demo_voice_rooms.h"
#include "demo_world.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

const QString kJoinCaption = QStringLiteral("Selam, ben de geldim!");

// Room credentials and the voice loops. With a media server named
// (demo_media_server.h) the token lets the client into the channel's own
// room there over WebRTC; otherwise it gets an address of the in-process
// room. The media token is signed, so the others in the room know who each
// participant is.
void installVoiceDemo(testing::FakeService& service, const DemoAccount& account) {
  const QString user = account.username;
  DemoMediaServer* media = &DemoMediaServer::of(service);
  DemoWorld* world = &DemoWorld::of(service);
  DemoVoiceRooms* voiceRooms = &DemoVoiceRooms::of(service);
  service.on("GET", "/livekit/token", [user, media, world, voiceRooms](const RecordedRequest& r) {
    const QString channel = r.query.queryItemValue(QStringLiteral("channel"));
    if (channel.isEmpty()) return FakeReply::error(QStringLiteral("channel required"), 400);
    // The room knows each participant by the account the request comes from.
    const QString caller = world->caller(r);
    const QString who = caller.isEmpty() ? user : caller;
    voiceRooms->enter(channel, caller);
    // Nobody transcribes speech here: a joining voice's greeting stands in
    // for it, so everyone in the channel sees a caption.
    QStringList room = voiceRooms->members(channel);
    if (!room.contains(who, Qt::CaseInsensitive)) room.append(who);
    world->push(room, QStringLiteral("VOICE_CAPTION"), channel,
                QJsonObject{{"channel", channel}, {"speaker", who}, {"text", kJoinCaption}, {"lang", "tr"}});
    if (!media->enabled()) {
      // Alone in the in-process room, a client still sees two members there.
      return FakeReply::json(QJsonObject{{"url", QStringLiteral("loopback://media/") + channel +
                                                     QStringLiteral("?demo=ayse,mehmet")},
                                         {"token", who + QLatin1Char(':') + channel}});
    }
    const std::optional<QJsonObject> entry = media->entry(who, channel);
    if (!entry) return FakeReply::error(QStringLiteral("media server unavailable"), 503);
    return FakeReply::json(*entry);
  });
  service.on("POST", "/voice/heartbeat", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("GET", "/voice/modstate", FakeReply::json(QJsonObject{{"state", QJsonObject{}}, {"deafened", QJsonArray{}}}));
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{user}}}));
  service.on("POST", "/voice/leave", [user, media, world, voiceRooms](const RecordedRequest& r) {
    const QString caller = world->caller(r);
    voiceRooms->leave(r.jsonObject().value(QLatin1String("channel")).toString(), caller);
    media->revoke(caller.isEmpty() ? user : caller, r.jsonObject().value(QLatin1String("channel")).toString());
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kVoiceDemoRegistration("voice", &installVoiceDemo);

}  // namespace

}  // namespace tavrune::devservice
