#include "demo_data.h"

#include "support/fake_gateway.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// What the signed-in frame loads besides the guilds: inbox counts,
// notifications, notes, rail folders and presence, and the realtime gateway.
// POST "/dev/push" {"t", "g", "c", "d"} sends one event to the latest
// gateway connection, so a running client can be shown live events.
std::unique_ptr<testing::FakeGateway>& shellDemoGateway() {
  static std::unique_ptr<testing::FakeGateway> gateway;
  return gateway;
}

void installShellDemo(testing::FakeService& service, const DemoAccount&) {
  std::unique_ptr<testing::FakeGateway>& gateway = shellDemoGateway();
  gateway = std::make_unique<testing::FakeGateway>(service);
  static QJsonObject folders{{"folders", QJsonArray{}}};
  static QJsonArray notes;

  service.on("GET", "/dm/conversations",
             FakeReply::json(QJsonArray{QJsonObject{{"username", "ayse"}, {"unread", 2}, {"last", "selam!"}},
                                        QJsonObject{{"username", "mehmet"}, {"unread", 0}, {"last", "görüşürüz"}}}));
  service.on("GET", "/dm/groups",
             FakeReply::json(QJsonArray{QJsonObject{{"id", "1"}, {"name", "Oyun gecesi"}, {"unread", 1}}}));
  service.on("GET", "/notifications",
             FakeReply::json(QJsonObject{{"notifications", QJsonArray{QJsonObject{{"id", 1}, {"read", false},
                                                                                  {"body", "Hoş geldin!"}}}}}));
  service.on("GET", "/notifications/prefs", FakeReply::json(QJsonObject{{"prefs", QJsonArray{}}, {"keywords", QJsonArray{}}}));
  service.on("POST", "/notifications/prefs", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("GET", "/notes", [](const RecordedRequest&) { return FakeReply::json(QJsonObject{{"notes", notes}}); });
  service.on("POST", "/notes", [](const RecordedRequest& r) {
    notes.append(r.jsonObject());
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("GET", "/guilds/folders", [](const RecordedRequest&) { return FakeReply::json(folders); });
  service.on("POST", "/guilds/folders", [](const RecordedRequest& r) {
    folders = r.jsonObject();
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/presence/ping", FakeReply::json(QJsonObject{{"ok", true}}));
  // The server search of the guild strip: a few fixed messages, those whose
  // text holds the query (case ignored).
  service.on("GET", "/messages/search", [](const RecordedRequest& r) {
    static const QJsonArray messages{
        QJsonObject{{"username", "ayse"}, {"channelName", "genel"}, {"text", "Bu akşam oyun var mı?"}},
        QJsonObject{{"username", "mehmet"}, {"channelName", "genel"}, {"text", "Oyun gecesi saat 21:00'de"}},
        QJsonObject{{"username", "demo"}, {"channelName", "duyurular"}, {"text", "Yeni kurallar kanalda."}},
    };
    const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded).trimmed();
    QJsonArray hits;
    for (const QJsonValue& m : messages) {
      if (m.toObject().value("text").toString().contains(q, Qt::CaseInsensitive)) hits.append(m);
    }
    return FakeReply::json(QJsonObject{{"messages", hits}});
  });
  service.on("POST", "/dev/push", [](const RecordedRequest& r) {
    const QJsonObject e = r.jsonObject();
    const bool sent = shellDemoGateway()->sendEvent(e.value("t").toString(), e.value("g").toString(), e.value("c").toString(),
                                         e.value("d").toObject());
    return sent ? FakeReply::json(QJsonObject{{"ok", true}}) : FakeReply::error("no gateway connection", 409);
  });
}

const DemoRegistration kShellDemoRegistration("shell", &installShellDemo);

}  // namespace

bool pushDemoEvent(const QString& t, const QString& c, const QJsonObject& d) {
  return shellDemoGateway() && shellDemoGateway()->sendEvent(t, QString(), c, d);
}

}  // namespace tavrune::devservice
