// Demo routes behind the settings page, per account: linked accounts (on
// the public profile), the safety mode, quiet hours, the voice assistant's
// consents and captions, and entrance sounds. Values hold until the service
// restarts.

#include "demo_world.h"

#include <QHash>

#include <QDateTime>
#include <QJsonArray>

#include <functional>
#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

struct SettingsDemoState {
  bool safetyMode = false;
  // The window is in minutes after midnight: 1320 is 22:00 and 420 is 07:00, so the default window
  // wraps past midnight.
  QJsonObject quiet{{"enabled", false}, {"start", 1320}, {"end", 420}, {"tz", ""}};
  bool transcribeOptOut = false;
  bool summaryOptOut = false;
  QJsonObject captions{{"enabled", false}, {"lang", "en"}};
};

const QJsonArray& settingsDemoZones() {
  // Offsets are minutes ahead of UTC, so 180 is three hours. They are fixed numbers and don't
  // follow summer time.
  static const QJsonArray zones{QJsonObject{{"tz", "UTC"}, {"offset", 0}},
                                QJsonObject{{"tz", "Europe/Berlin"}, {"offset", 60}},
                                QJsonObject{{"tz", "Europe/Istanbul"}, {"offset", 180}},
                                QJsonObject{{"tz", "Europe/Moscow"}, {"offset", 180}},
                                QJsonObject{{"tz", "Asia/Dubai"}, {"offset", 240}}};
  return zones;
}

// Whether `minutes` after midnight falls in the window (which may wrap).
bool settingsDemoQuietNow(const QJsonObject& quiet, int minutes) {
  if (!quiet.value("enabled").toBool()) return false;
  const int start = quiet.value("start").toInt();
  const int end = quiet.value("end").toInt();
  // The start belongs to the window and the end does not. From 1320 to 420, minutes 1380 and 419
  // are inside and 420 is outside. With start equal to end the first branch is taken and no minute
  // matches, so the window is empty.
  return start <= end ? (minutes >= start && minutes < end) : (minutes >= start || minutes < end);
}

// The account parameter is unused: nothing is seeded, and the demo account begins with the same
// defaults as the others.
void installSettingsDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  auto states = std::make_shared<QHash<QString, std::shared_ptr<SettingsDemoState>>>();
  auto stateOf = [states](const QString& me) {
    // A reference to the hash slot, so the state made on the next line is stored there. Callers
    // get a shared pointer, which stays valid when the hash grows, and lower-casing the name gives
    // one state per account however it is spelled.
    std::shared_ptr<SettingsDemoState>& s = (*states)[me.toLower()];
    if (!s) s = std::make_shared<SettingsDemoState>();
    return s;
  };
  using StateHandler = std::function<FakeReply(const std::shared_ptr<SettingsDemoState>&, const RecordedRequest&)>;
  using BodyHandler = std::function<FakeReply(const std::shared_ptr<SettingsDemoState>&, const QJsonObject&)>;
  // Both helpers look up the caller's state before the handler runs, so the handlers below never
  // deal with user names. Those for GET receive the whole request, those for POST only its JSON
  // body.
  auto get = [w, stateOf](const QString& path, StateHandler handler) {
    w->onSignedIn("GET", path, [stateOf, handler](const RecordedRequest& r, const QString& me) { return handler(stateOf(me), r); });
  };
  auto post = [w, stateOf](const QString& path, BodyHandler handler) {
    w->onSignedIn("POST", path,
                  [stateOf, handler](const RecordedRequest& r, const QString& me) { return handler(stateOf(me), r.jsonObject()); });
  };

  // Linked accounts live on the public profile others read.
  const auto setConnections = [w](const RecordedRequest& r, const QString& me, bool add) {
    const QJsonObject b = r.jsonObject();
    const QString type = b.value("type").toString();
    const QString name = b.value("name").toString().trimmed();
    // Deleting goes by type alone, so only adding needs a name. The name was trimmed above, so one
    // made of blanks is refused too.
    if (type.isEmpty() || (add && name.isEmpty())) return FakeReply::error("type and name required", 400);
    QJsonObject& profile = w->profileOf(me);
    // Rebuilds the list without the given type and, when adding, appends the new entry. This keeps
    // one entry per type: adding a type again replaces its name and moves it to the end. Deleting
    // a type that isn't there returns the list as it was.
    QJsonArray next;
    for (const QJsonValue& c : profile.value("connections").toArray()) {
      if (c.toObject().value("type").toString() != type) next.append(c);
    }
    if (add) next.append(QJsonObject{{"type", type}, {"name", name}});
    // profileOf() gave a reference, so this changes the profile itself; the array read above was
    // only a copy.
    profile.insert("connections", next);
    return FakeReply::json(QJsonObject{{"connections", next}});
  };
  w->onSignedIn("POST", "/connections/add",
                [setConnections](const RecordedRequest& r, const QString& me) { return setConnections(r, me, true); });
  w->onSignedIn("POST", "/connections/delete",
                [setConnections](const RecordedRequest& r, const QString& me) { return setConnections(r, me, false); });

  get("/account/safety", [](const std::shared_ptr<SettingsDemoState>& s, const RecordedRequest&) { return FakeReply::json(QJsonObject{{"safetyMode", s->safetyMode}}); });
  post("/account/safety", [](const std::shared_ptr<SettingsDemoState>& s, const QJsonObject& b) {
    // toBool() would read a missing or wrongly typed "on" as false and switch the mode off, so the
    // type is checked first.
    if (!b.value("on").isBool()) return FakeReply::error("on must be a flag", 400);
    s->safetyMode = b.value("on").toBool();
    return FakeReply::json(QJsonObject{{"ok", true}, {"safetyMode", s->safetyMode}});
  });

  get("/notifications/quiet", [](const std::shared_ptr<SettingsDemoState>& s, const RecordedRequest&) {
    const QTime now = QDateTime::currentDateTimeUtc().time();
    // The time is turned into minutes to match the window's unit: 23:10 UTC becomes 1390, which
    // the default window covers once it is enabled.
    return FakeReply::json(QJsonObject{{"quiet", s->quiet},
                                       {"zones", settingsDemoZones()},
                                       {"activeNow", settingsDemoQuietNow(s->quiet, now.hour() * 60 + now.minute())}});
  });
  post("/notifications/quiet", [](const std::shared_ptr<SettingsDemoState>& s, const QJsonObject& b) {
    // The default of -1 makes a missing or non-numeric value fail the range check; a default of 0
    // would pass as midnight. The last valid minute is 1439, and a start later than the end is
    // allowed because the window may wrap.
    const int start = b.value("start").toInt(-1);
    const int end = b.value("end").toInt(-1);
    if (start < 0 || start >= 1440 || end < 0 || end >= 1440) return FakeReply::error("invalid window", 400);
    // Replaces the whole record, so a body without "enabled" saves the window as switched off.
    s->quiet = QJsonObject{{"enabled", b.value("enabled").toBool()}, {"start", start}, {"end", end},
                           {"tz", b.value("tz").toString()}};
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  get("/ai/assistant/consent", [](const std::shared_ptr<SettingsDemoState>& s, const RecordedRequest&) {
    return FakeReply::json(QJsonObject{{"transcribeOptOut", s->transcribeOptOut}});
  });
  post("/ai/assistant/consent", [](const std::shared_ptr<SettingsDemoState>& s, const QJsonObject& b) {
    // This flag also decides whether POST "/voice/captions" may switch captions on.
    s->transcribeOptOut = b.value("optOut").toBool();
    return FakeReply::json(QJsonObject{{"transcribeOptOut", s->transcribeOptOut}});
  });
  get("/ai/catchup/optout", [](const std::shared_ptr<SettingsDemoState>& s, const RecordedRequest&) { return FakeReply::json(QJsonObject{{"optOut", s->summaryOptOut}}); });
  post("/ai/catchup/optout", [](const std::shared_ptr<SettingsDemoState>& s, const QJsonObject& b) {
    // Kept apart from the transcription flag; the captions route doesn't look at it.
    s->summaryOptOut = b.value("optOut").toBool();
    return FakeReply::json(QJsonObject{{"optOut", s->summaryOptOut}});
  });
  get("/voice/captions", [](const std::shared_ptr<SettingsDemoState>& s, const RecordedRequest&) { return FakeReply::json(QJsonObject{{"captions", s->captions}}); });
  post("/voice/captions", [](const std::shared_ptr<SettingsDemoState>& s, const QJsonObject& b) {
    // The refusal covers only switching captions on. An account that opted out can still send
    // "enabled" false, for instance to turn them off.
    if (s->transcribeOptOut && b.value("enabled").toBool()) return FakeReply::error("transcription refused", 409);
    // Both values are replaced together: a body without "lang" stores an empty text, not the "en"
    // a new account starts with.
    s->captions = QJsonObject{{"enabled", b.value("enabled").toBool()}, {"lang", b.value("lang").toString()}};
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  // Checks the kind and answers; nothing is stored, which is why the state parameter has no name.
  post("/voice/entrance-sound", [](const std::shared_ptr<SettingsDemoState>&, const QJsonObject& b) {
    const QString kind = b.value("kind").toString();
    if (kind != QLatin1String("join") && kind != QLatin1String("leave")) return FakeReply::error("invalid kind", 400);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kSettingsDemoRegistration("settings", &installSettingsDemo);

}  // namespace

}  // namespace tavrune::devservice
