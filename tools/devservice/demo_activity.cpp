// The game activity of a voice channel: one at a time, started by a member,
// stopped by its host, announced to everyone in the channel as "ACTIVITY".
#include "demo_voice_rooms.h"
#include "demo_world.h"

#include <QJsonObject>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

// Everyone in the voice channel, and the caller, who may have joined before
// the stand-in saw it.
QStringList activityAudience(const DemoVoiceRooms& rooms, const QString& channel, const QString& caller) {
  QStringList audience = rooms.members(channel);
  if (!audience.contains(caller, Qt::CaseInsensitive)) audience.append(caller);
  return audience;
}

QJsonObject activityView(const QString& channel, const DemoGameActivity& a) {
  return QJsonObject{{"channel", channel}, {"type", "game"}, {"gameKey", a.gameKey}, {"host", a.host}};
}

void installActivityDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoVoiceRooms* rooms = &DemoVoiceRooms::of(service);
  world.onSignedIn("GET", "/voice/activity", [rooms](const RecordedRequest& r, const QString&) {
    const QString channel = r.query.queryItemValue(QStringLiteral("channel"), QUrl::FullyDecoded);
    const std::optional<DemoGameActivity> running = rooms->activity(channel);
    return FakeReply::json(QJsonObject{{"activity", running ? QJsonValue(activityView(channel, *running)) : QJsonValue()}});
  });
  world.onSignedIn("POST", "/voice/activity/start", [rooms, &world](const RecordedRequest& r, const QString& me) {
    const QJsonObject body = r.jsonObject();
    const QString channel = bodyText(body, "channel");
    const QString key = bodyText(body, "gameKey");
    if (channel.isEmpty()) return FakeReply::error(QStringLiteral("channel required"), 400);
    // Watch-together has no stand-in; only games start here.
    if (bodyText(body, "type") != QLatin1String("game") || key.isEmpty()) {
      return FakeReply::error(QStringLiteral("game activities only"), 400);
    }
    if (rooms->activity(channel)) return FakeReply::error(QStringLiteral("activity_running"), 409);
    const DemoGameActivity started{key, me};
    rooms->setActivity(channel, started);
    QJsonObject event = activityView(channel, started);
    event.insert("action", "start");
    world.push(activityAudience(*rooms, channel, me), QStringLiteral("ACTIVITY"), channel, event);
    return FakeReply::json(QJsonObject{{"ok", true}, {"activity", activityView(channel, started)}});
  });
  world.onSignedIn("POST", "/voice/activity/stop", [rooms, &world](const RecordedRequest& r, const QString& me) {
    const QString channel = bodyText(r.jsonObject(), "channel");
    const std::optional<DemoGameActivity> running = rooms->activity(channel);
    if (!running) return FakeReply::error(QStringLiteral("no activity"), 404);
    if (running->host.compare(me, Qt::CaseInsensitive) != 0) return FakeReply::error(QStringLiteral("not_host"), 403);
    const QStringList audience = activityAudience(*rooms, channel, me);
    rooms->clearActivity(channel);
    world.push(audience, QStringLiteral("ACTIVITY"), channel,
               QJsonObject{{"channel", channel}, {"action", "stop"}, {"type", "game"}, {"gameKey", running->gameKey}});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kActivityDemoRegistration("voice activity", &installActivityDemo);

}  // namespace

}  // namespace tavrune::devservice
