#include "demo_data.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// The people around the demo user: ayse and mehmet are friends (the same
// names the home frame's inbox counts show), zeynep waits for an answer,
// the demo user asked can, and troll is blocked. Friend operations change
// this state, so the pages show the effect of every button.
struct SocialDemoState {
  QJsonArray friends{QJsonObject{{"username", "ayse"}, {"status", "online"}, {"avatarColor", "#E67E22"}},
                     QJsonObject{{"username", "mehmet"}, {"status", "idle"}, {"avatarColor", "#3498DB"}}};
  QStringList incoming{QStringLiteral("zeynep")};
  QStringList outgoing{QStringLiteral("can")};
  QStringList blocked{QStringLiteral("troll")};
  QJsonArray notifications;
  QJsonObject groups{{"1", QJsonObject{{"id", "1"}, {"name", "Oyun gecesi"},
                                       {"members", QJsonArray{"demo", "ayse", "mehmet"}}, {"unread", 1},
                                       {"last", "Bu akşam satranç?"}}}};
  QJsonArray connections{QJsonObject{{"type", "github"}, {"name", "demo"}, {"url", "https://github.com/demo"},
                                     {"verified", true}}};
  int nextGroup = 2;
};

SocialDemoState& socialState() {
  static SocialDemoState state;
  return state;
}

QString socialMinutesAgo(int minutes) {
  return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes).toString(Qt::ISODate);
}

QJsonObject socialMessage(qint64 id, const char* user, const char* text, int minutesAgo) {
  return QJsonObject{{"id", id}, {"username", user}, {"text", text}, {"at", socialMinutesAgo(minutesAgo)}};
}

QJsonArray socialDmHistory(const QString& peer) {
  if (peer == "mehmet") {
    return QJsonArray{socialMessage(9101, "mehmet", "dünkü maç iyiydi", 300),
                      socialMessage(9102, "demo", "görüşürüz", 290)};
  }
  return QJsonArray{socialMessage(9001, "ayse", "selam! bu akşam oynuyor muyuz?", 30),
                    socialMessage(9002, "demo", "olur, saat 9 gibi", 25), socialMessage(9003, "ayse", "selam!", 2)};
}

QJsonArray socialGroupHistory() {
  return QJsonArray{socialMessage(9201, "mehmet", "herkes burada mı?", 60),
                    socialMessage(9202, "ayse", "buradayım", 58),
                    socialMessage(9203, "mehmet", "Bu akşam satranç?", 10)};
}

QJsonObject friendsBody() {
  const SocialDemoState& s = socialState();
  return QJsonObject{{"friends", s.friends},
                     {"incoming", QJsonArray::fromStringList(s.incoming)},
                     {"outgoing", QJsonArray::fromStringList(s.outgoing)},
                     {"blocked", QJsonArray::fromStringList(s.blocked)}};
}

void removeFriendNamed(const QString& name) {
  QJsonArray kept;
  for (const QJsonValue& f : socialState().friends) {
    if (f.toObject().value("username").toString().compare(name, Qt::CaseInsensitive) != 0) kept.append(f);
  }
  socialState().friends = kept;
}

FakeReply friendAction(const QString& action, const RecordedRequest& r) {
  SocialDemoState& s = socialState();
  const QString name = bodyText(r.jsonObject(), "username").trimmed();
  if (name.isEmpty()) return FakeReply::error("username required", 400);
  if (action == "request") {
    if (name == "demo") return FakeReply::error("cannot add yourself", 400);
    if (!s.outgoing.contains(name)) s.outgoing.append(name);
  } else if (action == "accept") {
    if (!s.incoming.removeOne(name)) return FakeReply::error("no such request", 404);
    s.friends.append(QJsonObject{{"username", name}, {"status", "online"}});
  } else if (action == "remove") {
    s.incoming.removeAll(name);
    s.outgoing.removeAll(name);
    removeFriendNamed(name);
  } else if (action == "block") {
    removeFriendNamed(name);
    if (!s.blocked.contains(name)) s.blocked.append(name);
  } else if (action == "unblock") {
    s.blocked.removeAll(name);
  }
  return FakeReply::json(QJsonObject{{"ok", true}});
}

void seedSocialNotifications() {
  socialState().notifications = QJsonArray{
      QJsonObject{{"id", 101}, {"type", "friend_request"}, {"body", "zeynep"}, {"read", false}, {"at", socialMinutesAgo(5)}},
      QJsonObject{{"id", 102}, {"type", "friend_accept"}, {"body", "mehmet"}, {"read", false}, {"at", socialMinutesAgo(40)}},
      QJsonObject{{"id", 103}, {"type", "keyword"}, {"body", "ayse mentioned \"satranç\" in #genel"}, {"read", false},
                  {"at", socialMinutesAgo(70)}, {"url", "/channels/c-general"}},
      QJsonObject{{"id", 104}, {"type", "reminder"}, {"body", "Turnuva kaydını yap"}, {"read", true}, {"at", socialMinutesAgo(180)}},
      QJsonObject{{"id", 105}, {"type", "event"}, {"body", "Cuma oyun gecesi başlıyor"}, {"read", true}, {"at", socialMinutesAgo(600)}},
      QJsonObject{{"id", 106}, {"type", "warning"}, {"body", "Lütfen kurallara uy"}, {"read", true}, {"at", socialMinutesAgo(2000)}},
      QJsonObject{{"id", 107}, {"type", "report_update"}, {"body", "Şikayetin incelendi"}, {"read", true}, {"at", socialMinutesAgo(3000)}},
  };
}

QJsonObject socialProfile(const QString& name) {
  if (name == "ayse") {
    return QJsonObject{{"avatarColor", "#E67E22"}, {"status", "online"}, {"statusText", "Satranç turnuvasında"},
                       {"bio", "Satranç ve kelime oyunları. Akşamları sesliyim."}, {"pronouns", "o"},
                       {"premium", true},
                       {"connections", QJsonArray{QJsonObject{{"type", "github"}, {"name", "ayse"},
                                                              {"url", "https://github.com/ayse"}, {"verified", true}},
                                                  QJsonObject{{"type", "steam"}, {"name", "ayse_oyun"}}}}};
  }
  if (name == "demo") return QJsonObject{{"status", "online"}, {"bio", "Demo hesabı"}, {"connections", socialState().connections}};
  return QJsonObject{{"status", "offline"}, {"bio", ""}};
}

// Direct messages and the group conversation with some history, the social
// pages' data (friends, notifications of every type, profiles with linked
// accounts), and their writes. Gateway events these pages listen to
// ("FRIEND_UPDATE", "NOTIFICATION", "DM_CREATE", ...) go out through the
// home frame's POST "/dev/push".
void installSocialDemo(testing::FakeService& service, const DemoAccount&) {
  seedSocialNotifications();
  service.on("GET", "/dm/conversations",
             FakeReply::json(QJsonArray{
                 QJsonObject{{"username", "ayse"}, {"unread", 2}, {"last", "selam!"}, {"status", "online"}},
                 QJsonObject{{"username", "mehmet"}, {"unread", 0}, {"last", "görüşürüz"}, {"status", "idle"}}}));
  service.on("GET", "/dm/groups", [](const RecordedRequest&) {
    QJsonArray list;
    for (const QJsonValue& g : socialState().groups) list.append(g);
    return FakeReply::json(list);
  });
  service.on("GET", "/dm/history", [](const RecordedRequest& r) {
    return FakeReply::json(QJsonObject{{"messages", socialDmHistory(r.query.queryItemValue("with"))}});
  });
  service.on("GET", "/dm/groups/history", [](const RecordedRequest&) {
    return FakeReply::json(QJsonObject{{"messages", socialGroupHistory()}});
  });
  service.on("POST", "/dm/groups/create", [](const RecordedRequest& r) {
    SocialDemoState& s = socialState();
    const QString id = QString::number(s.nextGroup++);
    QJsonArray members = r.jsonObject().value("members").toArray();
    members.prepend("demo");
    s.groups.insert(id, QJsonObject{{"id", id}, {"name", bodyText(r.jsonObject(), "name")}, {"members", members},
                                    {"unread", 0}, {"last", ""}});
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  service.on("POST", "/dm/groups/rename", [](const RecordedRequest& r) {
    const QString id = bodyText(r.jsonObject(), "group");
    if (!socialState().groups.contains(id)) return FakeReply::error("group not found", 404);
    QJsonObject g = socialState().groups.value(id).toObject();
    g.insert("name", bodyText(r.jsonObject(), "name"));
    socialState().groups.insert(id, g);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/dm/groups/add", [](const RecordedRequest& r) {
    const QString id = bodyText(r.jsonObject(), "group");
    if (!socialState().groups.contains(id)) return FakeReply::error("group not found", 404);
    QJsonObject g = socialState().groups.value(id).toObject();
    QJsonArray members = g.value("members").toArray();
    members.append(bodyText(r.jsonObject(), "username"));
    g.insert("members", members);
    socialState().groups.insert(id, g);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/dm/groups/leave", [](const RecordedRequest& r) {
    socialState().groups.remove(bodyText(r.jsonObject(), "group"));
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  service.on("GET", "/friends", [](const RecordedRequest&) { return FakeReply::json(friendsBody()); });
  for (const char* action : {"request", "accept", "remove", "block", "unblock"}) {
    const QString name = QString::fromLatin1(action);
    service.on("POST", "/friends/" + name, [name](const RecordedRequest& r) { return friendAction(name, r); });
  }

  service.on("GET", "/notifications", [](const RecordedRequest&) {
    return FakeReply::json(QJsonObject{{"notifications", socialState().notifications}});
  });
  service.on("POST", "/notifications/read", [](const RecordedRequest& r) {
    const QJsonValue id = r.jsonObject().value("id");
    QJsonArray updated;
    for (const QJsonValue& v : socialState().notifications) {
      QJsonObject n = v.toObject();
      if (id.isUndefined() || n.value("id").toInteger() == id.toInteger()) n.insert("read", true);
      updated.append(n);
    }
    socialState().notifications = updated;
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  service.on("GET", "/users/profile", [](const RecordedRequest& r) {
    return FakeReply::json(socialProfile(r.query.queryItemValue("username")));
  });
  service.on("GET", "/users/mutual", [](const RecordedRequest& r) {
    const QString name = r.query.queryItemValue("username");
    return FakeReply::json(QJsonObject{{"guilds", name == "ayse" || name == "mehmet" ? QJsonArray{"Kervan"} : QJsonArray{}}});
  });
  service.on("POST", "/connections/add", [](const RecordedRequest& r) {
    const QString type = bodyText(r.jsonObject(), "type");
    QJsonArray kept;
    for (const QJsonValue& c : socialState().connections) {
      if (c.toObject().value("type").toString() != type) kept.append(c);
    }
    kept.append(QJsonObject{{"type", type}, {"name", bodyText(r.jsonObject(), "name")}, {"verified", false}});
    socialState().connections = kept;
    return FakeReply::json(QJsonObject{{"connections", kept}});
  });
  service.on("POST", "/connections/delete", [](const RecordedRequest& r) {
    const QString type = bodyText(r.jsonObject(), "type");
    QJsonArray kept;
    for (const QJsonValue& c : socialState().connections) {
      if (c.toObject().value("type").toString() != type) kept.append(c);
    }
    socialState().connections = kept;
    return FakeReply::json(QJsonObject{{"connections", kept}});
  });
  service.on("POST", "/feedback", [](const RecordedRequest& r) {
    if (bodyText(r.jsonObject(), "message").trimmed().isEmpty()) return FakeReply::error("message required", 400);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kSocialDemoRegistration("social", &installSocialDemo);

}  // namespace

QJsonArray searchDemoDirectMessages(const QString& query) {
  QJsonArray found;
  if (query.trimmed().isEmpty()) return found;
  auto take = [&](const QJsonArray& messages, const QString& peer, const QString& kind, const QString& name) {
    for (const QJsonValue& v : messages) {
      QJsonObject m = v.toObject();
      if (!m.value("text").toString().contains(query.trimmed(), Qt::CaseInsensitive)) continue;
      m.insert("peer", peer);
      m.insert("kind", kind);
      if (!name.isEmpty()) m.insert("channelName", name);
      found.append(m);
    }
  };
  take(socialDmHistory("ayse"), "ayse", "dm", QString());
  take(socialDmHistory("mehmet"), "mehmet", "dm", QString());
  take(socialGroupHistory(), "1", "group", "Oyun gecesi");
  return found;
}

}  // namespace tavrune::devservice
