// Demo routes of the voice controls: soundboard, member and stage
// moderation and member signals (the entrance sounds are the settings
// demo's). The demo user
// moderates the voice channels of the guilds it owns; in the public guild,
// owned by someone else, moderation is refused. Each arrival is printed.

#include "demo_voice_rooms.h"
#include "demo_world.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

void logVoiceControlArrival(const QString& line) {
  std::printf("[voice] %s\n", qPrintable(line));
  std::fflush(stdout);
}

struct VoiceControlState {
  // voice and stage channel id -> the user names that moderate it
  QMap<QString, QStringList> moderators;
};

FakeReply voiceControlOk() { return FakeReply::json(QJsonObject{{"ok", true}}); }

class VoiceControlRoutes {
 public:
  VoiceControlRoutes(FakeService& service, const DemoAccount& account, std::shared_ptr<VoiceControlState> state)
      : service_(service), world_(&DemoWorld::of(service)), state_(std::move(state)) {
    Q_UNUSED(account);
  }

  // Signed-in POST; the handler gets the JSON body and the caller's name.
  void post(const QString& path, std::function<FakeReply(const QJsonObject&, const QString&)> handler) {
    service_.on("POST", path, [world = world_, path, handler](const RecordedRequest& r) {
      const QString user = world->caller(r);
      if (user.isEmpty()) {
        logVoiceControlArrival(path + QStringLiteral(" refused: not signed in"));
        return FakeReply::error(QStringLiteral("unauthorized"), 401);
      }
      return handler(r.jsonObject(), user);
    });
  }

  // Signed-in POST for a moderator of the body's channel: the handler runs
  // only when the channel is known and the caller moderates it.
  void moderated(const QString& path, std::function<FakeReply(const QJsonObject&)> handler) {
    post(path, [state = state_, path, handler](const QJsonObject& body, const QString& caller) {
      const QString channel = bodyText(body, "channel");
      logVoiceControlArrival(QStringLiteral("%1 from %2: channel \"%3\", user \"%4\", action \"%5\"")
                                 .arg(path, caller, channel, bodyText(body, "username"), bodyText(body, "action")));
      if (!state->moderators.contains(channel)) return FakeReply::error(QStringLiteral("Kanal bulunamadı"), 404);
      if (!state->moderators.value(channel).contains(caller, Qt::CaseInsensitive)) {
        return FakeReply::error(QStringLiteral("no_perm"), 403);
      }
      if (bodyText(body, "username").isEmpty()) return FakeReply::error(QStringLiteral("username required"), 400);
      return handler(body);
    });
  }

 private:
  FakeService& service_;
  DemoWorld* world_;
  std::shared_ptr<VoiceControlState> state_;
};

FakeReply voiceControlActionIn(const QJsonObject& body, const QSet<QString>& actions) {
  if (!actions.contains(bodyText(body, "action"))) return FakeReply::error(QStringLiteral("unknown action"), 400);
  return voiceControlOk();
}

void installVoiceControlsDemo(FakeService& service, const DemoAccount& account) {
  auto state = std::make_shared<VoiceControlState>();
  // The voice channels of the demo guilds (see the guild demo data).
  state->moderators.insert(QStringLiteral("c-lounge"), {account.username});
  state->moderators.insert(QStringLiteral("c-new-voice"), {account.username});
  state->moderators.insert(QStringLiteral("c-open-voice"), {QStringLiteral("ayse")});
  VoiceControlRoutes routes(service, account, state);

  // The sound plays for everyone in the room; the event names who played it,
  // whose client has played it already.
  DemoWorld* world = &DemoWorld::of(service);
  DemoVoiceRooms* rooms = &DemoVoiceRooms::of(service);
  routes.post("/voice/soundboard", [world, rooms](const QJsonObject& body, const QString& caller) {
    const QString channel = bodyText(body, "channel");
    const QString sound = bodyText(body, "sound");
    logVoiceControlArrival(QStringLiteral("soundboard from %1: sound \"%2\" in \"%3\"").arg(caller, sound, channel));
    if (channel.isEmpty() || sound.isEmpty()) return FakeReply::error(QStringLiteral("channel and sound required"), 400);
    const QString url = rooms->soundUrl(sound);
    if (url.isEmpty()) return FakeReply::error(QStringLiteral("unknown sound"), 404);
    QStringList room = rooms->members(channel);
    if (!room.contains(caller, Qt::CaseInsensitive)) room.append(caller);
    world->push(room, QStringLiteral("SOUNDBOARD"), channel,
                QJsonObject{{"channel", channel}, {"sound", sound}, {"url", url}, {"user", caller}});
    return voiceControlOk();
  });
  routes.moderated("/voice/mod", [](const QJsonObject& body) {
    return voiceControlActionIn(body, {QStringLiteral("mute"), QStringLiteral("deafen"), QStringLiteral("unmute")});
  });
  routes.moderated("/voice/stage", [](const QJsonObject& body) {
    return voiceControlActionIn(body, {QStringLiteral("promote"), QStringLiteral("demote")});
  });
  routes.moderated("/voice/signal", [state](const QJsonObject& body) {
    const QString action = bodyText(body, "action");
    if (action == QLatin1String("move")) {
      const QString target = bodyText(body, "target");
      logVoiceControlArrival(QStringLiteral("move to \"%1\"").arg(target));
      if (!state->moderators.contains(target)) return FakeReply::error(QStringLiteral("unknown target"), 400);
      return voiceControlOk();
    }
    return voiceControlActionIn(body, {QStringLiteral("disconnect")});
  });
}

const DemoRegistration kVoiceControlsDemoRegistration("voice controls", &installVoiceControlsDemo);

}  // namespace

}  // namespace tavrune::devservice
