#include "demo_data.h"
#include "demo_media_server.h"
#include "demo_voice_rooms.h"
#include "demo_world.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

const QString kJoinCaption = QStringLiteral("Selam, ben de geldim!");

// Who keeps a client company in the in-process room: the room shows them to
// everyone in it, so the channel counts and lists them while anyone is there.
const QStringList& roomCompany() {
  static const QStringList names{QStringLiteral("ayse"), QStringLiteral("mehmet")};
  return names;
}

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
  // Whom each channel's company came for, and who of it was not there before,
  // so they leave with the last of the clients they came for.
  struct Company {
    QStringList clients;
    QStringList names;
  };
  auto company = std::make_shared<QHash<QString, Company>>();
  service.on("GET", "/livekit/token", [user, media, world, voiceRooms, company](const RecordedRequest& r) {
    const QString channel = r.query.queryItemValue(QStringLiteral("channel"));
    if (channel.isEmpty()) return FakeReply::error(QStringLiteral("channel required"), 400);
    // The room knows each participant by the account the request comes from.
    const QString caller = world->caller(r);
    const QString who = caller.isEmpty() ? user : caller;
    voiceRooms->enter(channel, caller);
    if (!media->enabled() && !caller.isEmpty()) {
      Company& c = (*company)[channel];
      if (!c.clients.contains(caller)) c.clients.append(caller);
      for (const QString& name : roomCompany()) {
        if (voiceRooms->members(channel).contains(name, Qt::CaseInsensitive)) continue;
        voiceRooms->enter(channel, name);
        c.names.append(name);
      }
    }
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
  service.on("POST", "/voice/leave", [user, media, world, voiceRooms, company](const RecordedRequest& r) {
    const QString caller = world->caller(r);
    const QString channel = r.jsonObject().value(QLatin1String("channel")).toString();
    voiceRooms->leave(channel, caller);
    const auto it = company->find(channel);
    if (it != company->end()) {
      it->clients.removeAll(caller);
      if (it->clients.isEmpty()) {
        for (const QString& name : it->names) voiceRooms->leave(channel, name);
        company->erase(it);
      }
    }
    media->revoke(caller.isEmpty() ? user : caller, channel);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kVoiceDemoRegistration("voice", &installVoiceDemo);

}  // namespace

}  // namespace tavrune::devservice
