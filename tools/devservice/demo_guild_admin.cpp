// Demo routes for the guild administration data of "g-demo": channel
// follows, webhooks, the audit log, reports, ban appeals and events. Lists
// change as the client writes to them; the guild's own settings and assets
// (demo_guild_settings.cpp) and its roles, invites and banned words
// (demo_guild_roles.cpp) are stored with the guild list, which this file does
// not own.

#include "demo_world.h"

#include <QJsonArray>

#include <functional>
#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

const QString kGuild = QStringLiteral("g-demo");

struct AdminState {
  qint64 nextId = 100;
  QJsonObject webhooks{{"c-general", QJsonArray{QJsonObject{
                                         {"id", "wh-1"}, {"name", "Kervan Bot"}, {"url", "/webhooks/wh-1/demo-secret"}}}}};
  QJsonObject follows;
  QJsonArray audit{
      QJsonObject{{"actor", "demo"}, {"action", "channel_create"}, {"target", "news"}, {"at", "2026-01-05T10:00:00.000Z"}},
      QJsonObject{{"actor", "demo"}, {"action", "role_create"}, {"target", "Moderatör"}, {"at", "2026-01-06T12:30:00.000Z"}},
  };
  QJsonArray events{QJsonObject{{"id", 1},
                                {"title", "Satranç turnuvası"},
                                {"description", "Cuma akşamı, herkes davetli."},
                                {"startsAt", "2026-06-05T18:00:00.000Z"},
                                {"going", 2},
                                {"mine", false}}};
  QList<qint64> myRsvps;

  qint64 takeId() { return nextId++; }
  void log(const QString& action, const QString& target) {
    audit.prepend(QJsonObject{{"actor", "demo"}, {"action", action}, {"target", target}, {"at", "2026-06-01T09:00:00.000Z"}});
  }
};

using Body = QJsonObject;
using Handler = std::function<FakeReply(const Body&)>;

FakeReply ok() { return FakeReply::json(QJsonObject{}); }
FakeReply unknownGuild() { return FakeReply::error(QStringLiteral("Sunucu bulunamadı"), 404); }
FakeReply notFound() { return FakeReply::error(QStringLiteral("Bulunamadı"), 404); }

// Removes the first item whose "id" equals `id`; false when none does.
bool removeById(QJsonArray& list, const QJsonValue& id) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].toObject().value("id") == id) {
      list.removeAt(i);
      return true;
    }
  }
  return false;
}

template <typename F>
bool patchById(QJsonArray& list, const QJsonValue& id, F patch) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    QJsonObject item = list[i].toObject();
    if (item.value("id") != id) continue;
    patch(item);
    list[i] = item;
    return true;
  }
  return false;
}

class Routes {
 public:
  explicit Routes(FakeService& service) : service_(service), world_(&DemoWorld::of(service)) {}

  // Signed-in POST: the handler gets the JSON body.
  void post(const QString& path, Handler handler) {
    service_.on("POST", path, [world = world_, handler](const RecordedRequest& r) {
      if (world->caller(r).isEmpty()) return FakeReply::error(QStringLiteral("unauthorized"), 401);
      return handler(r.jsonObject());
    });
  }

  // Signed-in GET of a guild's list: `query` names the guild parameter.
  void guildList(const QString& path, const QString& query, const QString& key, std::function<QJsonArray()> list) {
    service_.on("GET", path, [world = world_, query, key, list](const RecordedRequest& r) {
      if (world->caller(r).isEmpty()) return FakeReply::error(QStringLiteral("unauthorized"), 401);
      if (r.query.queryItemValue(query, QUrl::FullyDecoded) != kGuild) return unknownGuild();
      return FakeReply::json(QJsonObject{{key, list()}});
    });
  }

  // Signed-in GET of a per-channel list: `lists` maps channel ids to lists.
  void channelList(const QString& path, const QString& query, const QString& key,
                   std::function<QJsonObject()> lists) {
    service_.on("GET", path, [world = world_, query, key, lists](const RecordedRequest& r) {
      if (world->caller(r).isEmpty()) return FakeReply::error(QStringLiteral("unauthorized"), 401);
      return FakeReply::json(QJsonObject{{key, lists().value(r.query.queryItemValue(query, QUrl::FullyDecoded))}});
    });
  }

 private:
  FakeService& service_;
  DemoWorld* world_;
};

void installChannels(Routes& routes, const std::shared_ptr<AdminState>& s) {
  routes.channelList("/channels/follows", "channel", "follows", [s] { return s->follows; });
  routes.post("/channels/follow", [s](const Body& b) {
    QJsonArray list = s->follows.value(bodyText(b, "source")).toArray();
    list.append(QJsonObject{{"name", bodyText(b, "target")}, {"server", "Tavrune Demo"}, {"channel", bodyText(b, "target")}});
    s->follows.insert(bodyText(b, "source"), list);
    return ok();
  });
  routes.post("/channels/unfollow", [s](const Body& b) {
    QJsonArray list = s->follows.value(bodyText(b, "source")).toArray();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
      if (list[i].toObject().value("channel") == b.value("target")) list.removeAt(i);
    }
    s->follows.insert(bodyText(b, "source"), list);
    return ok();
  });
}

void installWebhooks(Routes& routes, const std::shared_ptr<AdminState>& s) {
  routes.channelList("/webhooks", "channelId", "webhooks", [s] { return s->webhooks; });
  routes.post("/webhooks/create", [s](const Body& b) {
    const QString channel = bodyText(b, "channelId");
    const QString id = QStringLiteral("wh-%1").arg(s->takeId());
    QJsonArray list = s->webhooks.value(channel).toArray();
    list.append(QJsonObject{{"id", id}, {"name", b.value("name")}, {"url", "/webhooks/" + id + "/demo-secret"}});
    s->webhooks.insert(channel, list);
    s->log("webhook_create", bodyText(b, "name"));
    return ok();
  });
  auto eachChannel = [s](const QJsonValue& id, const std::function<bool(QJsonArray&)>& change) {
    for (const QString& channel : s->webhooks.keys()) {
      QJsonArray list = s->webhooks.value(channel).toArray();
      if (!change(list)) continue;
      s->webhooks.insert(channel, list);
      return true;
    }
    return false;
  };
  routes.post("/webhooks/rename", [eachChannel](const Body& b) {
    return eachChannel(b.value("id"), [&](QJsonArray& list) {
             return patchById(list, b.value("id"), [&](QJsonObject& w) { w.insert("name", b.value("name")); });
           })
               ? ok()
               : notFound();
  });
  routes.post("/webhooks/delete", [eachChannel](const Body& b) {
    return eachChannel(b.value("id"), [&](QJsonArray& list) { return removeById(list, b.value("id")); }) ? ok()
                                                                                                        : notFound();
  });
}

void installModeration(Routes& routes, FakeService& service, const std::shared_ptr<AdminState>& s) {
  routes.guildList("/guilds/audit", "guildId", "entries", [s] { return s->audit; });
  routes.post("/reports", [](const Body& b) {
    return bodyText(b, "reportedUsername").isEmpty() ? FakeReply::error(QStringLiteral("Eksik bilgi"), 400) : ok();
  });
  // A banned user's POST "/appeal" comes from the sign-in page: demo_auth.cpp.
}

void installEvents(Routes& routes, const std::shared_ptr<AdminState>& s) {
  routes.guildList("/events", "guildId", "events", [s] { return s->events; });
  routes.post("/events/create", [s](const Body& b) {
    if (bodyText(b, "guildId") != kGuild) return unknownGuild();
    s->events.append(QJsonObject{{"id", s->takeId()}, {"title", b.value("title")}, {"description", b.value("description")},
                                 {"startsAt", b.value("startsAt")}, {"going", 0}, {"mine", false}});
    s->log("event_create", bodyText(b, "title"));
    return ok();
  });
  routes.post("/events/edit", [s](const Body& b) {
    return patchById(s->events, b.value("id"), [&](QJsonObject& e) {
             e.insert("title", b.value("title"));
             e.insert("description", b.value("description"));
             e.insert("startsAt", b.value("startsAt"));
           })
               ? ok()
               : notFound();
  });
  routes.post("/events/delete", [s](const Body& b) { return removeById(s->events, b.value("id")) ? ok() : notFound(); });
  // The answer toggles: a second RSVP takes the user off the list again.
  routes.post("/events/rsvp", [s](const Body& b) {
    const qint64 id = b.value("id").toInteger();
    const bool going = !s->myRsvps.contains(id);
    const bool found = patchById(s->events, b.value("id"), [&](QJsonObject& e) {
      e.insert("mine", going);
      e.insert("going", e.value("going").toInteger() + (going ? 1 : -1));
    });
    if (!found) return notFound();
    if (going) s->myRsvps.append(id);
    else s->myRsvps.removeAll(id);
    return ok();
  });
}

void installGuildAdminDemo(FakeService& service, const DemoAccount&) {
  auto state = std::make_shared<AdminState>();
  Routes routes(service);
  installChannels(routes, state);
  installWebhooks(routes, state);
  installModeration(routes, service, state);
  installEvents(routes, state);
}

const DemoRegistration kGuildAdminDemoRegistration("guild_admin", &installGuildAdminDemo);

}  // namespace

}  // namespace tavrune::devservice
