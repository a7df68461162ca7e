// Demo routes behind the settings page: the public profile with linked
// accounts, the safety mode, quiet hours and keywords, the voice
// assistant's consents and captions, and entrance sounds. Values hold until
// the service restarts.

#include "demo_data.h"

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
  QJsonObject profile{{"statusText", "Exploring Tavrune"}, {"bio", "Demo account."}, {"pronouns", ""},
                      {"avatarColor", "#12B6A6"}, {"avatarUrl", ""}, {"bannerUrl", ""}};
  QJsonArray connections{QJsonObject{{"type", "github"}, {"name", "demo"}}};
  bool safetyMode = false;
  QJsonObject quiet{{"enabled", false}, {"start", 1320}, {"end", 420}, {"tz", ""}};
  QStringList keywords;
  bool transcribeOptOut = false;
  bool summaryOptOut = false;
  QJsonObject captions{{"enabled", false}, {"lang", "en"}};
};

const QJsonArray& settingsDemoZones() {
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
  return start <= end ? (minutes >= start && minutes < end) : (minutes >= start || minutes < end);
}

void installSettingsDemo(FakeService& service, const DemoAccount& account) {
  auto s = std::make_shared<SettingsDemoState>();
  const QString bearer = QStringLiteral("Bearer ") + account.token;
  const QString username = account.username;
  auto signedIn = [bearer](const RecordedRequest& r) { return r.header("authorization") == bearer; };
  auto get = [&service, signedIn](const QString& path, std::function<FakeReply(const RecordedRequest&)> handler) {
    service.on("GET", path, [signedIn, handler](const RecordedRequest& r) {
      if (!signedIn(r)) return FakeReply::error("unauthorized", 401);
      return handler(r);
    });
  };
  auto post = [&service, signedIn](const QString& path, std::function<FakeReply(const QJsonObject&)> handler) {
    service.on("POST", path, [signedIn, handler](const RecordedRequest& r) {
      if (!signedIn(r)) return FakeReply::error("unauthorized", 401);
      return handler(r.jsonObject());
    });
  };

  get("/users/profile", [s, username](const RecordedRequest& r) {
    if (r.query.queryItemValue("username").compare(username, Qt::CaseInsensitive) != 0) {
      return FakeReply::error("not found", 404);
    }
    QJsonObject p = s->profile;
    p.insert("username", username);
    p.insert("connections", s->connections);
    return FakeReply::json(p);
  });
  post("/connections/add", [s](const QJsonObject& b) {
    const QString type = b.value("type").toString();
    const QString name = b.value("name").toString().trimmed();
    if (type.isEmpty() || name.isEmpty()) return FakeReply::error("type and name required", 400);
    QJsonArray next;
    for (const QJsonValue& c : s->connections) {
      if (c.toObject().value("type").toString() != type) next.append(c);
    }
    next.append(QJsonObject{{"type", type}, {"name", name}});
    s->connections = next;
    return FakeReply::json(QJsonObject{{"connections", s->connections}});
  });
  post("/connections/delete", [s](const QJsonObject& b) {
    QJsonArray next;
    for (const QJsonValue& c : s->connections) {
      if (c.toObject().value("type").toString() != b.value("type").toString()) next.append(c);
    }
    s->connections = next;
    return FakeReply::json(QJsonObject{{"connections", s->connections}});
  });

  get("/account/safety", [s](const RecordedRequest&) { return FakeReply::json(QJsonObject{{"safetyMode", s->safetyMode}}); });
  post("/account/safety", [s](const QJsonObject& b) {
    if (!b.value("on").isBool()) return FakeReply::error("on must be a flag", 400);
    s->safetyMode = b.value("on").toBool();
    return FakeReply::json(QJsonObject{{"ok", true}, {"safetyMode", s->safetyMode}});
  });

  get("/notifications/quiet", [s](const RecordedRequest&) {
    const QTime now = QDateTime::currentDateTimeUtc().time();
    return FakeReply::json(QJsonObject{{"quiet", s->quiet},
                                       {"zones", settingsDemoZones()},
                                       {"activeNow", settingsDemoQuietNow(s->quiet, now.hour() * 60 + now.minute())}});
  });
  post("/notifications/quiet", [s](const QJsonObject& b) {
    const int start = b.value("start").toInt(-1);
    const int end = b.value("end").toInt(-1);
    if (start < 0 || start >= 1440 || end < 0 || end >= 1440) return FakeReply::error("invalid window", 400);
    s->quiet = QJsonObject{{"enabled", b.value("enabled").toBool()}, {"start", start}, {"end", end},
                           {"tz", b.value("tz").toString()}};
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  post("/notifications/keywords", [s](const QJsonObject& b) {
    const QJsonArray list = b.value("keywords").toArray();
    if (list.size() > 25) return FakeReply::error("too many keywords", 400);
    s->keywords.clear();
    for (const QJsonValue& k : list) s->keywords << k.toString();
    return FakeReply::json(QJsonObject{{"keywords", QJsonArray::fromStringList(s->keywords)}});
  });

  get("/ai/assistant/consent", [s](const RecordedRequest&) {
    return FakeReply::json(QJsonObject{{"transcribeOptOut", s->transcribeOptOut}});
  });
  post("/ai/assistant/consent", [s](const QJsonObject& b) {
    s->transcribeOptOut = b.value("optOut").toBool();
    return FakeReply::json(QJsonObject{{"transcribeOptOut", s->transcribeOptOut}});
  });
  get("/ai/catchup/optout", [s](const RecordedRequest&) { return FakeReply::json(QJsonObject{{"optOut", s->summaryOptOut}}); });
  post("/ai/catchup/optout", [s](const QJsonObject& b) {
    s->summaryOptOut = b.value("optOut").toBool();
    return FakeReply::json(QJsonObject{{"optOut", s->summaryOptOut}});
  });
  get("/voice/captions", [s](const RecordedRequest&) { return FakeReply::json(QJsonObject{{"captions", s->captions}}); });
  post("/voice/captions", [s](const QJsonObject& b) {
    if (s->transcribeOptOut && b.value("enabled").toBool()) return FakeReply::error("transcription refused", 409);
    s->captions = QJsonObject{{"enabled", b.value("enabled").toBool()}, {"lang", b.value("lang").toString()}};
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  post("/voice/entrance-sound", [](const QJsonObject& b) {
    const QString kind = b.value("kind").toString();
    if (kind != QLatin1String("join") && kind != QLatin1String("leave")) return FakeReply::error("invalid kind", 400);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kSettingsDemoRegistration("settings", &installSettingsDemo);

}  // namespace

}  // namespace tavrune::devservice
