// Each account's own lists around the chat: saved messages (shown with the
// message as it is now), reminders, scheduled messages, and the mentions of
// the account's name in the channels it can read.
#include "demo_world.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// Keeps private lists for each account and answers the routes that add to, show and cancel them.
// Handlers reach the lists through ChatListsState::of, and the state is shared between them by a
// shared pointer. Saved messages are held as bare ids and looked up in the message store when
// listed, whereas reminders and scheduled messages are stored as the JSON that is sent back.
// Mentions are not stored at all: they are searched for in the channel messages on request.
struct ChatListsAccount {
  QList<qint64> saved;  // message ids, oldest save first
  QJsonArray reminders;
  QJsonArray scheduled;
};

struct ChatListsState {
  QHash<QString, ChatListsAccount> byUser;  // lower-cased name
  // Both counters serve all accounts together, so an id is not given twice while the service runs.
  int nextReminder = 1;
  qint64 nextScheduled = 1;
  // Creates an empty account on first use, so the handlers need no test for a new name. Lowering
  // the name makes "Ayse" and "ayse" share one set of lists.
  ChatListsAccount& of(const QString& me) { return byUser[me.toLower()]; }
};

FakeReply listsOk() { return FakeReply::json(QJsonObject{{"ok", true}}); }

// Removes the entries whose `key` equals `value`; true when one went.
bool removeWhere(QJsonArray& list, const char* key, const QJsonValue& value) {
  const qsizetype before = list.size();
  // Goes backwards because removeAt shifts the later entries down; a forward walk would skip the
  // one after each removal.
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    // Comparing as variants lets one helper match both the text ids of reminders, such as "r1",
    // and the numeric ids of scheduled messages.
    if (list[i].toObject().value(QLatin1String(key)).toVariant() == value.toVariant()) list.removeAt(i);
  }
  return list.size() != before;
}

void installChatListsDemo(testing::FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  auto state = std::make_shared<ChatListsState>();

  world.onSignedIn("GET", "/saved", [w, state](const RecordedRequest&, const QString& me) {
    QJsonArray saved;
    for (qint64 id : state->of(me).saved) {
      // The lookup gives null once a message has been deleted. The entry stays in the list with
      // empty texts and `available` false, so the account can still see and remove it.
      const QJsonObject* m = w->conversations().find(id);
      saved.append(QJsonObject{{"messageId", id},
                               {"channelId", w->conversations().keyOf(id)},
                               {"username", m ? m->value("username") : QJsonValue("")},
                               {"text", m ? m->value("text") : QJsonValue("")},
                               {"available", m != nullptr}});
    }
    return FakeReply::json(QJsonObject{{"saved", saved}});
  });
  world.onSignedIn("POST", "/saved", [w, state](const RecordedRequest& r, const QString& me) {
    const qint64 id = r.jsonObject().value("messageId").toInteger();
    if (!w->conversations().find(id)) return FakeReply::error("not_found", 404);
    QList<qint64>& saved = state->of(me).saved;
    // Saving a message again keeps its first place in the list and still answers ok.
    if (!saved.contains(id)) saved.append(id);
    return listsOk();
  });
  world.onSignedIn("POST", "/saved/remove", [state](const RecordedRequest& r, const QString& me) {
    // Removing an id that was not saved changes nothing and is no error.
    state->of(me).saved.removeAll(r.jsonObject().value("messageId").toInteger());
    return listsOk();
  });

  world.onSignedIn("GET", "/reminders", [state](const RecordedRequest&, const QString& me) {
    return FakeReply::json(QJsonObject{{"reminders", state->of(me).reminders}});
  });
  world.onSignedIn("POST", "/reminders", [state](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    if (bodyText(b, "remindAt").isEmpty()) return FakeReply::error("remindAt required", 400);
    // Ids read "r1", "r2" and so on. Only `remindAt` is required; other fields missing from the
    // body are left out of the entry.
    state->of(me).reminders.append(QJsonObject{{"id", QStringLiteral("r%1").arg(state->nextReminder++)},
                                               {"text", b.value("text")},
                                               {"remindAt", b.value("remindAt")},
                                               {"channelId", b.value("channelId")},
                                               {"messageId", b.value("messageId")}});
    return listsOk();
  });
  world.onSignedIn("POST", "/reminders/cancel", [state](const RecordedRequest& r, const QString& me) {
    // An id that matches none of the caller's own reminders gives 404, even if another account has
    // it.
    if (!removeWhere(state->of(me).reminders, "id", r.jsonObject().value("id"))) return FakeReply::error("not_found", 404);
    return listsOk();
  });

  world.onSignedIn("POST", "/messages/schedule", [state](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    state->of(me).scheduled.append(QJsonObject{{"id", state->nextScheduled++},
                                               {"channel", b.value("channel")},
                                               {"text", b.value("text")},
                                               {"sendAt", b.value("sendAt")}});
    return listsOk();
  });
  world.onSignedIn("GET", "/messages/scheduled", [state](const RecordedRequest&, const QString& me) {
    return FakeReply::json(QJsonObject{{"scheduled", state->of(me).scheduled}});
  });
  world.onSignedIn("POST", "/messages/schedule/cancel", [state](const RecordedRequest& r, const QString& me) {
    // The result is not looked at, so cancelling twice answers ok, unlike cancelling a reminder.
    removeWhere(state->of(me).scheduled, "id", r.jsonObject().value("id"));
    return listsOk();
  });

  // "@name" as a whole word, in the channels the account can read, newest first.
  world.onSignedIn("GET", "/mentions", [w](const RecordedRequest&, const QString& me) {
    // The name is escaped so that signs in it are matched as they are. For "demo", "@demo,"
    // matches, while "me@demo", "@demo2" and "@demo-x" do not.
    const QRegularExpression named(QStringLiteral("(?<![\\w@-])@%1(?![\\w-])").arg(QRegularExpression::escape(me)),
                                   QRegularExpression::CaseInsensitiveOption);
    QJsonArray mentions;
    for (const QString& key : w->conversations().keys()) {
      const std::optional<DemoWorld::ChannelInfo> info = w->channel(key);
      if (!info || !info->members.contains(me, Qt::CaseInsensitive)) continue;
      const std::vector<QJsonObject>& list = w->conversations().messages(key);
      // The cap of 50 covers all channels together, so once it is reached the remaining channels
      // add nothing. Newest first holds within a channel.
      for (auto it = list.rbegin(); it != list.rend() && mentions.size() < 50; ++it) {
        // An account naming itself in its own message is not a mention.
        if (it->value("username").toString() == me || !named.match(it->value("text").toString()).hasMatch()) continue;
        mentions.append(QJsonObject{{"id", it->value("id")}, {"username", it->value("username")}, {"channelId", key},
                                    {"channelName", info->name}, {"text", it->value("text")}});
      }
    }
    return FakeReply::json(QJsonObject{{"mentions", mentions}});
  });
}

const DemoRegistration kChatListsDemoRegistration("chat_lists", &installChatListsDemo);

}  // namespace

}  // namespace tavrune::devservice
