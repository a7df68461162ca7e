#include "demo_world.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// What the signed-in frame loads besides the guilds and inboxes, per
// account: notes about other users, rail folders, notification levels and
// keywords; the presence ping; and POST "/dev/push" {"t", "g", "c", "d"},
// which sends one event to every signed-in gateway connection so a running
// client can be shown any live event by hand.
struct ShellDemoAccount {
  QJsonObject folders{{"folders", QJsonArray{}}};
  QJsonObject notes;  // user -> note
  QJsonObject prefs;  // "scopeType:scopeId" -> the saved record
  QJsonArray keywords;
};

using ShellDemoState = QHash<QString, ShellDemoAccount>;  // lower-cased user -> state

void installShellDemo(testing::FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  auto state = std::make_shared<ShellDemoState>();
  auto mine = [state](const QString& me) -> ShellDemoAccount& { return (*state)[me.toLower()]; };

  world.onSignedIn("GET", "/notifications/prefs", [mine](const RecordedRequest&, const QString& me) {
    QJsonArray prefs;
    for (const QJsonValue& p : mine(me).prefs) prefs.append(p);
    return FakeReply::json(QJsonObject{{"prefs", prefs}, {"keywords", mine(me).keywords}});
  });
  // A level saved on one client reaches the user's other clients.
  world.onSignedIn("POST", "/notifications/prefs", [mine, &world](const RecordedRequest& r, const QString& me) {
    const QJsonObject record = r.jsonObject();
    if (bodyText(record, "scopeType").isEmpty()) return FakeReply::error("scopeType required", 400);
    mine(me).prefs.insert(bodyText(record, "scopeType") + QLatin1Char(':') + bodyText(record, "scopeId"), record);
    world.push({me}, "NOTIF_PREF", {}, record);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/notifications/keywords", [mine](const RecordedRequest& r, const QString& me) {
    const QJsonArray list = r.jsonObject().value("keywords").toArray();
    if (list.size() > 25) return FakeReply::error("too many keywords", 400);
    mine(me).keywords = list;
    return FakeReply::json(QJsonObject{{"keywords", list}});
  });
  world.onSignedIn("GET", "/notes", [mine](const RecordedRequest&, const QString& me) {
    QJsonArray notes;
    const QJsonObject& all = mine(me).notes;
    for (auto it = all.begin(); it != all.end(); ++it) notes.append(QJsonObject{{"user", it.key()}, {"note", it.value()}});
    return FakeReply::json(QJsonObject{{"notes", notes}});
  });
  world.onSignedIn("POST", "/notes", [mine](const RecordedRequest& r, const QString& me) {
    const QString user = bodyText(r.jsonObject(), "user").trimmed();
    if (user.isEmpty()) return FakeReply::error("user required", 400);
    const QString note = bodyText(r.jsonObject(), "note");
    if (note.isEmpty()) mine(me).notes.remove(user);
    else mine(me).notes.insert(user, note);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("GET", "/guilds/folders",
                   [mine](const RecordedRequest&, const QString& me) { return FakeReply::json(mine(me).folders); });
  world.onSignedIn("POST", "/guilds/folders", [mine](const RecordedRequest& r, const QString& me) {
    mine(me).folders = r.jsonObject();
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/presence/ping", [&world](const RecordedRequest& r, const QString& me) {
    const QString status = bodyText(r.jsonObject(), "status");
    if (!status.isEmpty()) world.setPresence(me, status);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/dev/push", [&world](const RecordedRequest& r) {
    const QJsonObject e = r.jsonObject();
    const int sent = world.pushToAll(e.value("t").toString(), e.value("c").toString(), e.value("d").toObject(),
                                     e.value("g").toString());
    return sent > 0 ? FakeReply::json(QJsonObject{{"ok", true}, {"sent", sent}})
                    : FakeReply::error("no gateway connection", 409);
  });
}

const DemoRegistration kShellDemoRegistration("shell", &installShellDemo);

}  // namespace

}  // namespace tavrune::devservice
