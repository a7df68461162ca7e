// Direct and group conversations: the two inboxes with unread counts per
// reader, the histories, and every write the chat page makes in them. A
// direct message goes to both people as DM_CREATE (changes as DM_UPDATE,
// pins as DM_PIN_UPDATE); a group message to every member as GROUP_CREATE
// (changes and membership as GROUP_UPDATE); reading sends DM_READ or
// GROUP_READ to the reader's own clients.
#include "demo_world.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// Answers requests about direct and group conversations and pushes the matching events. Messages
// and groups live in DemoWorld; the state here adds read marks and the next group id. Installation
// seeds both, then wraps them in one DirectDemo that the route handlers share. A request is turned
// into a conversation key, starting with "dm:" or "group:", from the names or the message id it
// carries; DirectDemo then changes the data first and announces the change afterwards. Group
// changes are made on a copy, so they must end in storeGroup.
struct DirectDemoState {
  QHash<QString, qint64> readMarks;  // "user\nkey" -> last read id
  // The seed data takes id "1", so the first group created gets "2".
  int nextGroup = 2;
  // Without a mark the result is 0, so unreadFor counts other people's messages from the start.
  // Names are lowered here and in setMark, so the spelling of a reader's name does not matter.
  qint64 mark(const QString& user, const QString& key) const { return readMarks.value(user.toLower() + '\n' + key); }
  void setMark(const QString& user, const QString& key, qint64 id) { readMarks.insert(user.toLower() + '\n' + key, id); }
};

FakeReply directOk() { return FakeReply::json(QJsonObject{{"ok", true}}); }

QJsonObject directMessage(const char* user, const char* text) { return QJsonObject{{"username", user}, {"text", text}}; }

void seedDirect(DemoWorld& world, DirectDemoState& s, const DemoAccount& first) {
  const QString me = first.username;
  const QString second = secondDemoAccount(first).username;
  DemoConversations& c = world.conversations();
  const QString withAyse = DemoConversations::dmKey(me, "ayse");
  c.post(withAyse, directMessage("ayse", "selam! bu akşam oynuyor muyuz?"));
  // The mark goes on this reply, the second of four messages. The two that follow come from ayse,
  // so the conversation starts with 2 unread.
  const qint64 read = c.post(withAyse, QJsonObject{{"username", me}, {"text", "olur, saat 9 gibi"}}).value("id").toInteger();
  c.post(withAyse, directMessage("ayse", "süper"));
  c.post(withAyse, directMessage("ayse", "selam!"));
  s.setMark(me, withAyse, read);
  const QString withMehmet = DemoConversations::dmKey(me, "mehmet");
  c.post(withMehmet, directMessage("mehmet", "dünkü maç iyiydi"));
  s.setMark(me, withMehmet, c.post(withMehmet, QJsonObject{{"username", me}, {"text", "görüşürüz"}}).value("id").toInteger());
  const QString between = DemoConversations::dmKey(me, second);
  s.setMark(me, between, c.post(between, QJsonObject{{"username", me}, {"text", "Merhaba! Bu iki hesapla her şeyi birlikte deneyebiliriz."}}).value("id").toInteger());

  world.groups().insert("1", QJsonObject{{"id", "1"}, {"name", "Oyun gecesi"},
                                         {"members", QJsonArray{me, second, "ayse", "mehmet"}}});
  const QString group = DemoConversations::groupKey("1");
  c.post(group, directMessage("mehmet", "herkes burada mı?"));
  const qint64 seen = c.post(group, directMessage("ayse", "buradayım")).value("id").toInteger();
  c.post(group, directMessage("mehmet", "Bu akşam satranç?"));
  // Both accounts have read up to the second message, which leaves the third as 1 unread for each.
  s.setMark(me, group, seen);
  s.setMark(second, group, seen);
}

int unreadFor(DemoWorld& world, const DirectDemoState& s, const QString& me, const QString& key) {
  int unread = 0;
  const qint64 mark = s.mark(me, key);
  for (const QJsonObject& m : world.conversations().messages(key)) {
    // A message counts when its id is above the mark and someone else wrote it. With the mark at 2
    // and ids 1 to 5, of which the reader wrote 4, the result is 2.
    unread += m.value("id").toInteger() > mark && m.value("username").toString() != me ? 1 : 0;
  }
  return unread;
}

QString peerOf(const QString& key, const QString& me) {
  // mid(3) drops "dm:" and the colon splits the two names: for "dm:ayse:mehmet" and me "Ayse" the
  // result is mehmet. me must be one of the two, since any other name gives the first.
  const QStringList both = key.mid(3).split(QLatin1Char(':'));
  return both.value(0) == me.toLower() ? both.value(1) : both.value(0);
}

// The people of a direct conversation by their own spelling, for "from"/"to".
QString spelled(DemoWorld& world, const QString& name) {
  const DemoUser* u = world.userNamed(name);
  return u ? u->username : name;
}

// The work behind the routes. It holds the world by reference, so the world must outlive it. send
// takes its key as given, so the group route checks membership before calling it.
class DirectDemo {
 public:
  DirectDemo(DemoWorld& world, std::shared_ptr<DirectDemoState> s) : world_(world), s_(std::move(s)) {}

  QJsonArray inbox(const QString& me) const {
    QList<std::pair<qint64, QJsonObject>> rows;
    for (const QString& key : world_.conversations().keys()) {
      if (!key.startsWith(QLatin1String("dm:")) || !world_.audienceOf(key).contains(me.toLower())) continue;
      const std::vector<QJsonObject>& list = world_.conversations().messages(key);
      // A conversation without messages has no last entry, and back() on an empty vector is
      // undefined, so this test must come before the row is built.
      if (list.empty()) continue;
      const QString peer = spelled(world_, peerOf(key, me));
      rows.append({list.back().value("id").toInteger(),
                   QJsonObject{{"username", peer}, {"unread", unreadFor(world_, *s_, me, key)},
                               {"last", list.back().value("text")}, {"status", world_.statusOf(peer)}}});
    }
    // Puts the conversation with the highest last message id first: 4, 9 and 7 come out as 9, 7,
    // 4. Only the ids are compared.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QJsonArray out;
    for (const auto& row : rows) out.append(row.second);
    return out;
  }

  // Lists groups in the key order of the JSON object, not by latest message, and unlike inbox
  // keeps those without messages, giving them an empty "last".
  QJsonArray groupInbox(const QString& me) const {
    QJsonArray out;
    const QJsonObject& groups = world_.groups();
    for (auto it = groups.begin(); it != groups.end(); ++it) {
      const QString key = DemoConversations::groupKey(it.key());
      if (!world_.audienceOf(key).contains(me, Qt::CaseInsensitive)) continue;
      QJsonObject g = it.value().toObject();
      const std::vector<QJsonObject>& list = world_.conversations().messages(key);
      g.insert("unread", unreadFor(world_, *s_, me, key));
      g.insert("last", list.empty() ? QJsonValue("") : list.back().value("text"));
      out.append(g);
    }
    return out;
  }

  // The conversation key of message `id` when `me` takes part in it.
  QString keyFor(qint64 id, const QString& me) const {
    // An id from another kind of conversation, or from one the caller is not in, gives an empty
    // key. The callers answer that with 404, as for a missing message, so the reply does not
    // reveal which it was.
    const QString key = world_.conversations().keyOf(id);
    const bool direct = key.startsWith(QLatin1String("dm:")) || key.startsWith(QLatin1String("group:"));
    return direct && world_.audienceOf(key).contains(me, Qt::CaseInsensitive) ? key : QString();
  }

  // One event about conversation `key` to everyone in it: "from"/"to" for a
  // direct one, "group" for a group.
  void tell(const QString& key, const QString& me, const QString& dmType, const QString& groupType, QJsonObject d) {
    if (key.startsWith(QLatin1String("dm:"))) {
      d.insert("from", spelled(world_, me));
      d.insert("to", spelled(world_, peerOf(key, me)));
      world_.push(world_.audienceOf(key), dmType, {}, d);
    } else {
      // mid(6) drops "group:", so "group:1" is sent as "1". A "from" already in d is kept.
      d.insert("group", key.mid(6));
      if (!d.contains("from")) d.insert("from", me);
      world_.push(world_.audienceOf(key), groupType, {}, d);
    }
  }

  FakeReply send(const QString& key, const QString& me, const QJsonObject& b) {
    // Blank text passes only with an attachment. The text is trimmed for this test alone and
    // stored as it was typed.
    if (bodyText(b, "text").trimmed().isEmpty() && !b.contains("attachment")) return FakeReply::error("empty message", 400);
    QJsonObject m{{"username", me}, {"text", bodyText(b, "text")}, {"nonce", b.value("nonce")}};
    if (b.contains("attachment")) m.insert("attachment", b.value("attachment"));
    if (b.value("replyTo").isDouble()) m.insert("replyToId", b.value("replyTo").toInteger());
    const QJsonObject stored = world_.conversations().view(world_.conversations().post(key, m), me);
    // Sending also marks everything before it as read: with the mark at 5 and other people's
    // messages 6 and 7 waiting, a new message 8 moves the mark to 8 and unread to 0.
    s_->setMark(me, key, stored.value("id").toInteger());
    tell(key, me, "DM_CREATE", "GROUP_CREATE", stored);
    world_.reportMessageSent(me);
    return FakeReply::json(stored);
  }

  FakeReply edit(qint64 id, const QString& me, const QString& text) {
    const QString key = keyFor(id, me);
    // find() runs only when the caller takes part in the conversation. Its pointer leads to the
    // stored message, so the inserts below change that message in place.
    QJsonObject* m = key.isEmpty() ? nullptr : world_.conversations().find(id);
    if (!m) return FakeReply::error("not_found", 404);
    if (m->value("username").toString() != me) return FakeReply::error("no_perm", 403);
    m->insert("text", text);
    m->insert("edited", true);
    tell(key, me, "DM_UPDATE", "GROUP_UPDATE", QJsonObject{{"id", id}, {"text", text}, {"edited", true}});
    return directOk();
  }

  FakeReply remove(qint64 id, const QString& me) {
    // The key is worked out while the message still exists, because tell needs it after the
    // removal. m must not be used from there on.
    const QString key = keyFor(id, me);
    const QJsonObject* m = key.isEmpty() ? nullptr : world_.conversations().find(id);
    if (!m) return FakeReply::error("not_found", 404);
    if (m->value("username").toString() != me) return FakeReply::error("no_perm", 403);
    world_.conversations().remove(id);
    tell(key, me, "DM_UPDATE", "GROUP_UPDATE", QJsonObject{{"id", id}, {"deleted", true}});
    return directOk();
  }

  FakeReply react(qint64 id, const QString& me, const QString& emoji) {
    const QString key = keyFor(id, me);
    if (key.isEmpty() || emoji.isEmpty()) return FakeReply::error("not_found", 404);
    world_.conversations().toggleReaction(id, me, emoji);
    tell(key, me, "DM_UPDATE", "GROUP_UPDATE", QJsonObject{{"id", id}, {"emoji", emoji}, {"user", me}});
    return directOk();
  }

  FakeReply pin(qint64 id, const QString& me, bool pinned) {
    const QString key = keyFor(id, me);
    QJsonObject* m = key.isEmpty() ? nullptr : world_.conversations().find(id);
    if (!m) return FakeReply::error("not_found", 404);
    m->insert("pinned", pinned);
    // Anyone in the conversation may pin, not just the author. Both kinds share one event type; a
    // client can tell a group's event by its "group" field.
    tell(key, me, "DM_PIN_UPDATE", "DM_PIN_UPDATE", QJsonObject{{"id", id}, {"pinned", pinned}});
    return directOk();
  }

  QJsonArray history(const QString& key, const QString& me) const {
    return world_.conversations().page(key, me, std::nullopt, 100);
  }

  QJsonArray pins(const QString& key, const QString& me) const {
    QJsonArray out;
    for (const QJsonObject& m : world_.conversations().messages(key)) {
      if (m.value("pinned").toBool()) out.append(world_.conversations().view(m, me));
    }
    return out;
  }

  void read(const QString& key, const QString& me, const char* type, const QJsonObject& d) {
    // Moves the mark to the conversation's last id, whoever wrote that message, and tells only the
    // reader, since nobody else's unread count changes.
    s_->setMark(me, key, world_.conversations().lastId(key));
    world_.push({me}, QLatin1String(type), {}, d);
  }

  // A group `me` belongs to, or none.
  QJsonObject* group(const QString& id, const QString& me) {
    if (!world_.groups().contains(id)) return nullptr;
    // The caller gets a pointer to this scratch copy, not to the world's record. Changes are lost
    // without storeGroup, and the next call of group overwrites the copy, so only one result can
    // be in use at a time.
    groupScratch_ = world_.groups().value(id).toObject();
    return world_.audienceOf(DemoConversations::groupKey(id)).contains(me, Qt::CaseInsensitive) ? &groupScratch_ : nullptr;
  }
  void storeGroup(const QString& id, const QJsonObject& g, const QStringList& alsoTell = {}) {
    // The group is stored before its audience is asked for, so the event follows the new member
    // list: someone just added hears of it, while someone who left has to be named in alsoTell.
    world_.groups().insert(id, g);
    world_.push(world_.audienceOf(DemoConversations::groupKey(id)) + alsoTell, "GROUP_UPDATE", {}, QJsonObject{{"group", id}});
  }

  DirectDemoState& state() { return *s_; }

 private:
  DemoWorld& world_;
  std::shared_ptr<DirectDemoState> s_;
  QJsonObject groupScratch_;
};

QString groupKeyOf(const QJsonObject& b) { return DemoConversations::groupKey(bodyText(b, "group")); }

void installGroupRoutes(DemoWorld& world, const std::shared_ptr<DirectDemo>& d) {
  world.onSignedIn("GET", "/dm/groups", [d](const RecordedRequest&, const QString& me) {
    return FakeReply::json(d->groupInbox(me));
  });
  world.onSignedIn("GET", "/dm/groups/history", [d](const RecordedRequest& r, const QString& me) {
    const QString id = r.query.queryItemValue("group");
    // history does not check membership, so this must come first. A group that exists without the
    // caller in it gives the same 404.
    if (!d->group(id, me)) return FakeReply::error("group not found", 404);
    return FakeReply::json(QJsonObject{{"messages", d->history(DemoConversations::groupKey(id), me)}});
  });
  world.onSignedIn("POST", "/dm/groups/send", [d](const RecordedRequest& r, const QString& me) {
    if (!d->group(bodyText(r.jsonObject(), "group"), me)) return FakeReply::error("group not found", 404);
    return d->send(groupKeyOf(r.jsonObject()), me, r.jsonObject());
  });
  // Only the message id is needed: edit finds the conversation through keyFor, so this route and
  // the two below do the same as their /dm counterparts.
  world.onSignedIn("POST", "/dm/groups/edit", [d](const RecordedRequest& r, const QString& me) {
    return d->edit(r.jsonObject().value("id").toInteger(), me, bodyText(r.jsonObject(), "text"));
  });
  world.onSignedIn("POST", "/dm/groups/delete", [d](const RecordedRequest& r, const QString& me) {
    return d->remove(r.jsonObject().value("id").toInteger(), me);
  });
  world.onSignedIn("POST", "/dm/groups/react", [d](const RecordedRequest& r, const QString& me) {
    return d->react(r.jsonObject().value("id").toInteger(), me, bodyText(r.jsonObject(), "emoji"));
  });
  world.onSignedIn("POST", "/dm/groups/read", [d](const RecordedRequest& r, const QString& me) {
    const QString id = bodyText(r.jsonObject(), "group");
    if (!d->group(id, me)) return FakeReply::error("group not found", 404);
    d->read(DemoConversations::groupKey(id), me, "GROUP_READ", QJsonObject{{"group", id}});
    return directOk();
  });
  world.onSignedIn("POST", "/dm/groups/create", [d](const RecordedRequest& r, const QString& me) {
    const QString id = QString::number(d->state().nextGroup++);
    QJsonArray members{me};
    for (const QJsonValue& m : r.jsonObject().value("members").toArray()) {
      // The creator already stands first and is not added again under another spelling: "Ayse"
      // creating a group with ["ayse", "mehmet"] gives ["Ayse", "mehmet"].
      if (m.toString().compare(me, Qt::CaseInsensitive) != 0) members.append(m);
    }
    d->storeGroup(id, QJsonObject{{"id", id}, {"name", bodyText(r.jsonObject(), "name")}, {"members", members}});
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  world.onSignedIn("POST", "/dm/groups/rename", [d](const RecordedRequest& r, const QString& me) {
    const QString id = bodyText(r.jsonObject(), "group");
    QJsonObject* g = d->group(id, me);
    if (!g) return FakeReply::error("group not found", 404);
    g->insert("name", bodyText(r.jsonObject(), "name"));
    d->storeGroup(id, *g);
    return directOk();
  });
  world.onSignedIn("POST", "/dm/groups/add", [d](const RecordedRequest& r, const QString& me) {
    const QString id = bodyText(r.jsonObject(), "group");
    QJsonObject* g = d->group(id, me);
    const QString name = bodyText(r.jsonObject(), "username").trimmed();
    if (!g) return FakeReply::error("group not found", 404);
    if (name.isEmpty()) return FakeReply::error("username required", 400);
    QJsonArray members = g->value("members").toArray();
    if (!members.contains(QJsonValue(name))) members.append(name);
    g->insert("members", members);
    d->storeGroup(id, *g);
    return directOk();
  });
  world.onSignedIn("POST", "/dm/groups/leave", [d](const RecordedRequest& r, const QString& me) {
    const QString id = bodyText(r.jsonObject(), "group");
    QJsonObject* g = d->group(id, me);
    if (!g) return FakeReply::error("group not found", 404);
    QJsonArray members;
    for (const QJsonValue& m : g->value("members").toArray()) {
      if (m.toString().compare(me, Qt::CaseInsensitive) != 0) members.append(m);
    }
    g->insert("members", members);
    // me is no longer in the stored list, so it is named here to get the event as well.
    d->storeGroup(id, *g, {me});
    return directOk();
  });
}

void installDirectDemo(testing::FakeService& service, const DemoAccount& account) {
  DemoWorld& world = DemoWorld::of(service);
  auto state = std::make_shared<DirectDemoState>();
  seedDirect(world, *state, account);
  auto d = std::make_shared<DirectDemo>(world, state);

  world.onSignedIn("GET", "/dm/conversations", [d](const RecordedRequest&, const QString& me) {
    return FakeReply::json(d->inbox(me));
  });
  world.onSignedIn("GET", "/dm/history", [d](const RecordedRequest& r, const QString& me) {
    const QString peer = r.query.queryItemValue("with").trimmed();
    if (peer.isEmpty()) return FakeReply::error("with required", 400);
    return FakeReply::json(QJsonObject{{"messages", d->history(DemoConversations::dmKey(me, peer), me)}});
  });
  world.onSignedIn("POST", "/dm/send", [d](const RecordedRequest& r, const QString& me) {
    const QString peer = bodyText(r.jsonObject(), "to").trimmed();
    if (peer.isEmpty() || peer.compare(me, Qt::CaseInsensitive) == 0) return FakeReply::error("invalid recipient", 400);
    return d->send(DemoConversations::dmKey(me, peer), me, r.jsonObject());
  });
  world.onSignedIn("POST", "/dm/edit", [d](const RecordedRequest& r, const QString& me) {
    return d->edit(r.jsonObject().value("id").toInteger(), me, bodyText(r.jsonObject(), "text"));
  });
  world.onSignedIn("POST", "/dm/delete", [d](const RecordedRequest& r, const QString& me) {
    return d->remove(r.jsonObject().value("id").toInteger(), me);
  });
  world.onSignedIn("POST", "/dm/react", [d](const RecordedRequest& r, const QString& me) {
    return d->react(r.jsonObject().value("id").toInteger(), me, bodyText(r.jsonObject(), "emoji"));
  });
  world.onSignedIn("POST", "/dm/read", [d](const RecordedRequest& r, const QString& me) {
    const QString peer = bodyText(r.jsonObject(), "with").trimmed();
    if (peer.isEmpty()) return FakeReply::error("with required", 400);
    d->read(DemoConversations::dmKey(me, peer), me, "DM_READ", QJsonObject{{"with", peer}});
    return directOk();
  });
  world.onSignedIn("POST", "/dm/pin", [d](const RecordedRequest& r, const QString& me) {
    // A body without "pinned" pins the message; only an explicit false unpins it.
    return d->pin(r.jsonObject().value("messageId").toInteger(), me, r.jsonObject().value("pinned").toBool(true));
  });
  world.onSignedIn("GET", "/dm/pins", [d](const RecordedRequest& r, const QString& me) {
    // The presence of "group" decides the kind, even when its value is empty; "peer" is then not
    // looked at.
    const QString key = r.query.hasQueryItem("group") ? DemoConversations::groupKey(r.query.queryItemValue("group"))
                                                      : DemoConversations::dmKey(me, r.query.queryItemValue("peer"));
    return FakeReply::json(QJsonObject{{"pins", d->pins(key, me)}});
  });
  installGroupRoutes(world, d);
}

// Constructed during static initialisation; the installer is handed over here as a pointer and not
// called directly.
const DemoRegistration kDirectDemoRegistration("direct", &installDirectDemo);

}  // namespace

}  // namespace tavrune::devservice
