// The activity of a voice channel, a game or a video watched together: one
// at a time, started by a member, stopped by its host, announced to everyone
// in the channel as "ACTIVITY"; a video's host also says where it stands.
#include "demo_voice_rooms.h"
#include "demo_world.h"

#include <QJsonObject>

#include <algorithm>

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

QJsonObject watchView(const QString& channel, const DemoWatchActivity& w) {
  return QJsonObject{{"channel", channel}, {"type", "watch"},       {"url", w.url},          {"title", w.title},
                     {"host", w.host},     {"playing", w.playing}, {"position", w.position}};
}

bool demoHosts(const QString& host, const QString& me) { return host.compare(me, Qt::CaseInsensitive) == 0; }

void installActivityDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoVoiceRooms* rooms = &DemoVoiceRooms::of(service);
  world.onSignedIn("GET", "/voice/activity", [rooms](const RecordedRequest& r, const QString&) {
    const QString channel = r.query.queryItemValue(QStringLiteral("channel"), QUrl::FullyDecoded);
    QJsonValue shown;
    if (const std::optional<DemoGameActivity> game = rooms->activity(channel)) shown = activityView(channel, *game);
    if (const std::optional<DemoWatchActivity> video = rooms->watch(channel)) shown = watchView(channel, *video);
    return FakeReply::json(QJsonObject{{"activity", shown}});
  });
  // A game ({"type": "game", "gameKey"}) or, with a "url", a video watched together.
  world.onSignedIn("POST", "/voice/activity/start", [rooms, &world](const RecordedRequest& r, const QString& me) {
    const QJsonObject body = r.jsonObject();
    const QString channel = bodyText(body, "channel");
    const QString key = bodyText(body, "gameKey");
    const QString url = bodyText(body, "url").trimmed();
    if (channel.isEmpty()) return FakeReply::error(QStringLiteral("channel required"), 400);
    const bool game = bodyText(body, "type") == QLatin1String("game");
    if (game ? key.isEmpty() : url.isEmpty()) return FakeReply::error(QStringLiteral("gameKey or url required"), 400);
    if (rooms->activity(channel) || rooms->watch(channel)) {
      return FakeReply::error(QStringLiteral("activity_running"), 409);
    }
    QJsonObject view;
    if (game) {
      const DemoGameActivity started{key, me};
      rooms->setActivity(channel, started);
      view = activityView(channel, started);
    } else {
      DemoWatchActivity started;
      started.url = url;
      started.host = me;
      rooms->setWatch(channel, started);
      view = watchView(channel, started);
    }
    QJsonObject event = view;
    event.insert("action", "start");
    world.push(activityAudience(*rooms, channel, me), QStringLiteral("ACTIVITY"), channel, event);
    return FakeReply::json(QJsonObject{{"ok", true}, {"activity", view}});
  });
  // The host's player: where the video stands, passed on to the others.
  world.onSignedIn("POST", "/voice/activity/state", [rooms, &world](const RecordedRequest& r, const QString& me) {
    const QJsonObject body = r.jsonObject();
    const QString channel = bodyText(body, "channel");
    std::optional<DemoWatchActivity> video = rooms->watch(channel);
    if (!video) return FakeReply::error(QStringLiteral("no activity"), 404);
    if (!demoHosts(video->host, me)) return FakeReply::error(QStringLiteral("not_host"), 403);
    video->playing = body.value("playing").toBool();
    if (body.value("position").isDouble()) video->position = std::max(0.0, body.value("position").toDouble());
    rooms->setWatch(channel, *video);
    QStringList others = activityAudience(*rooms, channel, me);
    others.removeIf([&](const QString& n) { return demoHosts(n, me); });
    world.push(others, QStringLiteral("ACTIVITY"), channel,
               QJsonObject{{"channel", channel}, {"action", "state"}, {"type", "watch"}, {"playing", video->playing},
                           {"position", video->position}});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/voice/activity/stop", [rooms, &world](const RecordedRequest& r, const QString& me) {
    const QString channel = bodyText(r.jsonObject(), "channel");
    const std::optional<DemoGameActivity> running = rooms->activity(channel);
    const std::optional<DemoWatchActivity> video = rooms->watch(channel);
    if (!running && !video) return FakeReply::error(QStringLiteral("no activity"), 404);
    if (!demoHosts(running ? running->host : video->host, me)) return FakeReply::error(QStringLiteral("not_host"), 403);
    const QStringList audience = activityAudience(*rooms, channel, me);
    QJsonObject event{{"channel", channel}, {"action", "stop"}};
    if (running) {
      rooms->clearActivity(channel);
      event.insert("type", "game");
      event.insert("gameKey", running->gameKey);
    } else {
      rooms->clearWatch(channel);
      event.insert("type", "watch");
    }
    world.push(audience, QStringLiteral("ACTIVITY"), channel, event);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kActivityDemoRegistration("voice activity", &installActivityDemo);

}  // namespace

}  // namespace tavrune::devservice
