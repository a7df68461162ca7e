// Every write the client makes to the stand-in service, followed by the read
// that must show it: for each of the two demo accounts as the writer, read
// back by the writer and by the other account (who sees it only when it is
// shared, like a channel message, and never when it is the writer's own).
#include "demo_data.h"
#include "devservice/demo_client.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoHttp;
using devservice_tests::DemoReply;
using tavrune::testing::FakeService;

// Both fields hold usernames, and the pair stays the same for both reads: `writer` does not swap
// when the other account reads. That is why the callbacks below also get a reader name.
struct DemoPair {
  QString writer;
  QString other;
};

// One row of the table: `write` runs first, its answer is handed to `shows` as `written`, and
// `shows` judges what `read` fetched. The rows fill the fields by position, so a new field or a
// changed order here means touching every row.
struct RouteCase {
  // Goes into the failure trace, which is the only thing telling two rows apart when an
  // expectation in the shared loop fails.
  const char* name;
  // The exact result expected of `shows` for the other account. With false, the test fails if the
  // private entry is visible there, so this is an expectation and not a way to skip the second
  // read.
  bool shared;  // the other account reads it too
  // The writes; answers what the read needs to know (an id, a text).
  std::function<QJsonValue(DemoHttp& writer, const DemoPair& who)> write;
  // The read as `reader`, and whether its answer shows the write.
  std::function<DemoReply(DemoHttp& reader, const DemoPair& who, const QString& reader_name)> read;
  // Has to hold for the writer in every row. Where the right answer differs per reader, as with a
  // reaction's "mine", the function compares against `reader_name` and still answers true for
  // both.
  std::function<bool(const DemoReply& read, const QJsonValue& written, const DemoPair& who, const QString& reader_name)> shows;
};

// Relies on lists being ordered oldest first, so the last element is the newest. An empty or
// missing list gives an empty object, whose values are undefined and match no expected value, so
// the caller's comparison fails instead of crashing.
QJsonObject lastOf(const DemoReply& r, const char* key = "messages") {
  const QJsonArray list = r.object().value(QLatin1String(key)).toArray();
  return list.isEmpty() ? QJsonObject{} : list.last().toObject();
}

// False for an empty list. An element that is not an object reaches the test as an empty one.
// Checks that something is absent negate this, so they need separate proof that the read itself
// worked.
bool anyWhere(const QJsonArray& list, const std::function<bool(const QJsonObject&)>& test) {
  for (const QJsonValue& v : list) {
    if (test(v.toObject())) return true;
  }
  return false;
}

// Names no `before` id, so the answer is the newest page of the channel.
DemoReply general(DemoHttp& c) { return c.get("/messages", QUrlQuery{{"channel", "c-general"}}); }

// Returns the new message's id, or 0 when the answer holds no integer id. The nonce is fixed, and
// no row or test here posts twice through this helper to one service, so a service never gets the
// same nonce twice from it.
qint64 postToGeneral(DemoHttp& c, const QString& text) {
  return c.post("/messages", QJsonObject{{"channel", "c-general"}, {"text", text}, {"nonce", "n1"}})
      .object()
      .value("id")
      .toInteger();
}

// Gives 0 when the channel's list is empty, because the missing id converts to 0.
qint64 newestOfGeneral(DemoHttp& c) { return lastOf(general(c)).value("id").toInteger(); }

// A direct conversation is addressed by the peer, so the two accounts ask differently for the same
// history: the writer passes `with` = other, the other account passes `with` = writer.
DemoReply dmHistory(DemoHttp& c, const DemoPair& who, const QString& reader) {
  return c.get("/dm/history", QUrlQuery{{"with", reader == who.writer ? who.other : who.writer}});
}

// Always sent from writer to other, so `c` must be the writer's client. As with channel posts, an
// answer without an id becomes 0.
qint64 sendDm(DemoHttp& c, const DemoPair& who, const QString& text) {
  return c.post("/dm/send", QJsonObject{{"to", who.other}, {"text", text}, {"nonce", "n2"}}).object().value("id").toInteger();
}

// The group id is a string here and in the bodies that write to the group, unlike message ids,
// which are integers.
DemoReply groupHistory(DemoHttp& c) { return c.get("/dm/groups/history", QUrlQuery{{"group", "1"}}); }

// Built once, on the first call, and shared by all later passes. The callbacks capture nothing
// from outside, so whatever a read needs must travel through `written` or the pair; no state can
// leak from one pass into the next.
const QList<RouteCase>& routeCases() {
  static const QList<RouteCase> cases{
      {"profile", true,
       [](DemoHttp& c, const DemoPair&) {
         // The bio has letters outside ASCII, so the comparison below also covers how text is
         // encoded on the way in and out.
         c.post("/account/profile", QJsonObject{{"bio", "Satranç sever"}, {"pronouns", "o"}, {"avatarColor", "#112233"}});
         return QJsonValue("Satranç sever");
       },
       [](DemoHttp& c, const DemoPair& who, const QString&) {
         // Asks for the writer's profile whoever is reading. Using the reader's name would show
         // the other account its own, unchanged profile.
         return c.get("/users/profile", QUrlQuery{{"username", who.writer}});
       },
       [](const DemoReply& r, const QJsonValue& bio, const DemoPair&, const QString&) {
         // The colour is checked next to the bio, so storing just one field of the request does
         // not pass.
         return r.object().value("bio") == bio && r.object().value("avatarColor") == QJsonValue("#112233");
       }},
      {"linked account", true,
       [](DemoHttp& c, const DemoPair&) {
         c.post("/connections/add", QJsonObject{{"type", "steam"}, {"name", "oyuncu"}});
         return QJsonValue("oyuncu");
       },
       [](DemoHttp& c, const DemoPair& who, const QString&) {
         return c.get("/users/profile", QUrlQuery{{"username", who.writer}});
       },
       [](const DemoReply& r, const QJsonValue& name, const DemoPair&, const QString&) {
         return anyWhere(r.object().value("connections").toArray(), [&](const QJsonObject& x) { return x.value("name") == name; });
       }},
      {"notification level", false,
       [](DemoHttp& c, const DemoPair&) {
         // The level must differ from what the other account already has for this guild, since
         // that account's list may not contain a "nothing" entry for it.
         c.post("/notifications/prefs", QJsonObject{{"scopeType", "guild"}, {"scopeId", "g-demo"}, {"level", "nothing"}});
         return QJsonValue("nothing");
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/notifications/prefs"); },
       [](const DemoReply& r, const QJsonValue& level, const DemoPair&, const QString&) {
         // Scope and level are tested on the same entry; two separate searches could be satisfied
         // by two different entries.
         return anyWhere(r.object().value("prefs").toArray(), [&](const QJsonObject& p) {
           return p.value("scopeId") == QJsonValue("g-demo") && p.value("level") == level;
         });
       }},
      {"keywords", false,
       [](DemoHttp& c, const DemoPair&) {
         c.post("/notifications/keywords", QJsonObject{{"keywords", QJsonArray{"turnuva", "satranç"}}});
         return QJsonValue(QJsonArray{"turnuva", "satranç"});
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/notifications/prefs"); },
       [](const DemoReply& r, const QJsonValue& words, const DemoPair&, const QString&) {
         // JSON arrays compare element by element in order, so the words must come back complete
         // and in the order they were sent.
         return r.object().value("keywords") == words;
       }},
      {"quiet hours", false,
       [](DemoHttp& c, const DemoPair&) {
         c.post("/notifications/quiet", QJsonObject{{"enabled", true}, {"start", 60}, {"end", 120}, {"tz", "UTC"}});
         return QJsonValue(60);
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/notifications/quiet"); },
       [](const DemoReply& r, const QJsonValue& start, const DemoPair&, const QString&) {
         // `enabled` is checked as well as the start, so a stored schedule that is switched off
         // does not count.
         const QJsonObject quiet = r.object().value("quiet").toObject();
         return quiet.value("enabled").toBool() && quiet.value("start") == start;
       }},
      {"note replaces the earlier one", false,
       [](DemoHttp& c, const DemoPair&) {
         c.post("/notes", QJsonObject{{"user", "ayse"}, {"note", "ilk"}});
         // Same user as the line before, so this has to overwrite. Were notes appended, the list
         // would hold two entries and the size check below would fail.
         c.post("/notes", QJsonObject{{"user", "ayse"}, {"note", "son"}});
         return QJsonValue("son");
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/notes"); },
       [](const DemoReply& r, const QJsonValue& note, const DemoPair&, const QString&) {
         const QJsonArray notes = r.object().value("notes").toArray();
         // The exact size works because the service is new for this row and starts without notes
         // for the writer.
         return notes.size() == 1 && notes[0].toObject().value("user") == QJsonValue("ayse") &&
                notes[0].toObject().value("note") == note;
       }},
      {"saved message", false,
       [](DemoHttp& c, const DemoPair&) {
         // Saves a message that already exists in the demo data, so the row needs `c-general` to
         // have at least one.
         const qint64 id = newestOfGeneral(c);
         c.post("/saved", QJsonObject{{"messageId", id}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/saved"); },
       [](const DemoReply& r, const QJsonValue& id, const DemoPair&, const QString&) {
         // The request carried just the message id. The channel id and the availability flag must
         // therefore have been looked up by the service.
         return anyWhere(r.object().value("saved").toArray(), [&](const QJsonObject& s) {
           return s.value("messageId") == id && s.value("channelId") == QJsonValue("c-general") && s.value("available").toBool();
         });
       }},
      {"reminder", false,
       [](DemoHttp& c, const DemoPair&) {
         // This time has milliseconds, while the scheduled message in the next row leaves them
         // out; the two rows cover both spellings.
         c.post("/reminders", QJsonObject{{"remindAt", "2030-01-01T10:00:00.000Z"}, {"text", "Turnuva"}});
         return QJsonValue("Turnuva");
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/reminders"); },
       [](const DemoReply& r, const QJsonValue& text, const DemoPair&, const QString&) {
         return anyWhere(r.object().value("reminders").toArray(), [&](const QJsonObject& x) { return x.value("text") == text; });
       }},
      {"scheduled message", false,
       [](DemoHttp& c, const DemoPair&) {
         c.post("/messages/schedule", QJsonObject{{"channel", "c-general"}, {"text", "yarın"}, {"sendAt", "2030-01-01T10:00:00Z"}});
         return QJsonValue("yarın");
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/messages/scheduled"); },
       [](const DemoReply& r, const QJsonValue& text, const DemoPair&, const QString&) {
         // Matching on the text is enough because the row uses a text of its own, which the other
         // account's list must not contain.
         return anyWhere(r.object().value("scheduled").toArray(), [&](const QJsonObject& x) { return x.value("text") == text; });
       }},
      {"channel message edited", true,
       [](DemoHttp& c, const DemoPair&) {
         const qint64 id = postToGeneral(c, "ilk hali");
         // Edits the message just posted, whose id is then used to show that the same message
         // changed and no second one was added at the end.
         c.post("/messages/edit", QJsonObject{{"messageId", id}, {"text", "son hali"}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return general(c); },
       [](const DemoReply& r, const QJsonValue& id, const DemoPair& who, const QString&) {
         // The edited message must still be the last one, keep its id and author, and be marked as
         // edited. The author is the writer for both readers, not whoever asks.
         const QJsonObject m = lastOf(r);
         return m.value("id") == id && m.value("text") == QJsonValue("son hali") && m.value("edited").toBool() &&
                m.value("username") == QJsonValue(who.writer);
       }},
      {"channel message deleted", true,
       [](DemoHttp& c, const DemoPair&) {
         const qint64 id = postToGeneral(c, "silinecek");
         c.post("/messages/delete", QJsonObject{{"messageId", id}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return general(c); },
       [](const DemoReply& r, const QJsonValue& id, const DemoPair&, const QString&) {
         // Absence alone would also hold for a failed read without any messages. Requiring a list
         // that is not empty rules that out; the demo messages in the channel keep it filled after
         // the delete.
         return !r.object().value("messages").toArray().isEmpty() &&
                !anyWhere(r.object().value("messages").toArray(), [&](const QJsonObject& m) { return m.value("id") == id; });
       }},
      // "mine" belongs to the one who reacted, the count to everyone.
      {"reaction", true,
       [](DemoHttp& c, const DemoPair&) {
         const qint64 id = postToGeneral(c, "tepki ver");
         c.post("/messages/react", QJsonObject{{"messageId", id}, {"emoji", "🎉"}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return general(c); },
       [](const DemoReply& r, const QJsonValue&, const DemoPair& who, const QString& reader) {
         // Nobody else reacts in this row, so exactly one reaction with count 1 is expected by
         // both readers. For the writer `mine` must be true, for the other account false; each
         // equals `reader == who.writer`, so the row counts as shared.
         const QJsonArray reactions = lastOf(r).value("reactions").toArray();
         return reactions.size() == 1 && reactions[0].toObject().value("count") == QJsonValue(1) &&
                reactions[0].toObject().value("mine").toBool() == (reader == who.writer);
       }},
      {"pin", true,
       [](DemoHttp& c, const DemoPair&) {
         const qint64 id = postToGeneral(c, "sabitle");
         // Pins are read through their own route, so the message showing up in the channel history
         // proves nothing here.
         c.post("/messages/pin", QJsonObject{{"messageId", id}, {"pinned", true}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/messages/pins", QUrlQuery{{"channel", "c-general"}}); },
       [](const DemoReply& r, const QJsonValue& id, const DemoPair&, const QString&) {
         return anyWhere(r.object().value("messages").toArray(), [&](const QJsonObject& m) { return m.value("id") == id; });
       }},
      {"sticker and reply line", true,
       [](DemoHttp& c, const DemoPair&) {
         // The original is posted first because the reply needs its id, and that id is what the
         // read compares with.
         const qint64 original = postToGeneral(c, "soru?");
         c.post("/messages", QJsonObject{{"channel", "c-general"}, {"sticker", "/files/stickers/selam.png"},
                                         {"replyTo", original}, {"nonce", "n3"}});
         return QJsonValue(original);
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return general(c); },
       [](const DemoReply& r, const QJsonValue& original, const DemoPair& who, const QString&) {
         const QJsonObject m = lastOf(r);
         // The request sent `replyTo`, while the read answers `replyToId`. The quoted user and
         // text were not sent at all; the service has to take them from the original, which the
         // writer posted too.
         return m.value("sticker") == QJsonValue("/files/stickers/selam.png") && m.value("replyToId") == original &&
                m.value("replyUser") == QJsonValue(who.writer) && m.value("replyText") == QJsonValue("soru?");
       }},
      {"poll posts its message and counts the vote", true,
       [](DemoHttp& c, const DemoPair&) {
         c.post("/polls/create", QJsonObject{{"channel", "c-general"}, {"question", "Hangisi?"},
                                             {"options", QJsonArray{"A", "B"}}, {"multi", false}, {"anonymous", false}});
         // The poll's id is taken from the message that creating it puts in the channel, so this
         // read must come before anything else is posted there.
         const QString text = lastOf(general(c)).value("text").toString();
         // Takes what follows the marker, then cuts at the bracket: a text ending in "[poll:7]"
         // gives "7]", then "7", then 7. Without a marker the result is an empty string and so 0.
         const qint64 poll = text.section("[poll:", 1).section(']', 0, 0).toLongLong();
         c.post("/polls/vote", QJsonObject{{"poll", poll}, {"option", 2}});
         return QJsonValue(poll);
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/messages", QUrlQuery{{"channel", "c-general"}}); },
       [](const DemoReply& r, const QJsonValue& poll, const DemoPair&, const QString&) {
         // The test for above 0 catches the missing marker, which the write turned into 0. The
         // rest requires the newest message to end with exactly this poll's marker.
         return poll.toInteger() > 0 && lastOf(r).value("text").toString().endsWith(QStringLiteral("[poll:%1]").arg(poll.toInteger()));
       }},
      {"direct message edited", true,
       [](DemoHttp& c, const DemoPair& who) {
         const qint64 id = sendDm(c, who, "merhaba");
         // The direct routes for editing, reacting and deleting name the message `id`, where the
         // channel routes use `messageId`.
         c.post("/dm/edit", QJsonObject{{"id", id}, {"text", "merhaba!"}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair& who, const QString& reader) { return dmHistory(c, who, reader); },
       [](const DemoReply& r, const QJsonValue& id, const DemoPair&, const QString&) {
         const QJsonObject m = lastOf(r);
         // Both sides must see the new text and the edited mark under the same id, although they
         // fetch the history under different peers.
         return m.value("id") == id && m.value("text") == QJsonValue("merhaba!") && m.value("edited").toBool();
       }},
      {"direct message reaction", true,
       [](DemoHttp& c, const DemoPair& who) {
         const qint64 id = sendDm(c, who, "👋");
         c.post("/dm/react", QJsonObject{{"id", id}, {"emoji", "❤️"}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair& who, const QString& reader) { return dmHistory(c, who, reader); },
       [](const DemoReply& r, const QJsonValue&, const DemoPair& who, const QString& reader) {
         const QJsonArray reactions = lastOf(r).value("reactions").toArray();
         // As in the channel, one reaction is seen by both, and only the one who reacted finds it
         // marked as theirs.
         return reactions.size() == 1 && reactions[0].toObject().value("mine").toBool() == (reader == who.writer);
       }},
      {"direct message deleted", true,
       [](DemoHttp& c, const DemoPair& who) {
         const qint64 id = sendDm(c, who, "yanlış");
         c.post("/dm/delete", QJsonObject{{"id", id}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair& who, const QString& reader) { return dmHistory(c, who, reader); },
       [](const DemoReply& r, const QJsonValue& id, const DemoPair&, const QString&) {
         // The status stands in for the check on a filled list used for channels: an error answer
         // has no messages either and would otherwise pass as a successful delete.
         return r.status == 200 &&
                !anyWhere(r.object().value("messages").toArray(), [&](const QJsonObject& m) { return m.value("id") == id; });
       }},
      {"direct pin", true,
       [](DemoHttp& c, const DemoPair& who) {
         const qint64 id = sendDm(c, who, "önemli");
         // Unlike the other direct routes, pinning takes `messageId`, together with a `kind`.
         c.post("/dm/pin", QJsonObject{{"messageId", id}, {"kind", "dm"}, {"pinned", true}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair& who, const QString& reader) {
         // The peer is picked as for the history: the writer asks with the other's name, the other
         // account with the writer's.
         return c.get("/dm/pins", QUrlQuery{{"peer", reader == who.writer ? who.other : who.writer}});
       },
       [](const DemoReply& r, const QJsonValue& id, const DemoPair&, const QString&) {
         return anyWhere(r.object().value("pins").toArray(), [&](const QJsonObject& m) { return m.value("id") == id; });
       }},
      {"group message edited", true,
       [](DemoHttp& c, const DemoPair&) {
         const qint64 id =
             c.post("/dm/groups/send", QJsonObject{{"group", "1"}, {"text", "akşam?"}, {"nonce", "n4"}}).object().value("id").toInteger();
         // The group is not named again; the message id alone has to be enough to find the
         // message.
         c.post("/dm/groups/edit", QJsonObject{{"id", id}, {"text", "akşam 9?"}});
         return QJsonValue(id);
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return groupHistory(c); },
       [](const DemoReply& r, const QJsonValue& id, const DemoPair& who, const QString&) {
         const QJsonObject m = lastOf(r);
         // The author is compared as well, so an edit must leave the message under the writer's
         // name for both group members.
         return m.value("id") == id && m.value("text") == QJsonValue("akşam 9?") && m.value("username") == QJsonValue(who.writer);
       }},
      {"thread message reaction", true,
       [](DemoHttp& c, const DemoPair&) {
         // Reacts to a message already in the thread. Its id is passed on and returned as the JSON
         // value that was read, with no conversion in between, so any loss of digits would come
         // from the transport or the service.
         const QJsonObject m = lastOf(c.get("/threads/messages", QUrlQuery{{"thread", "t1"}}));
         c.post("/messages/react", QJsonObject{{"messageId", m.value("id")}, {"emoji", "🔥"}});
         return m.value("id");
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/threads/messages", QUrlQuery{{"thread", "t1"}}); },
       [](const DemoReply& r, const QJsonValue& id, const DemoPair& who, const QString& reader) {
         const QJsonObject m = lastOf(r);
         // The check below wants an id above 2^52, that is 4503599627370496. A small id would pass
         // even through code that rounds large integers, and the row would lose its point.
         const QJsonArray reactions = m.value("reactions").toArray();
         // Thread ids lie near 2^53 on purpose.
         return id.toInteger() > (qint64(1) << 52) && m.value("id") == id && reactions.size() == 1 &&
                reactions[0].toObject().value("mine").toBool() == (reader == who.writer);
       }},
      {"forward", true,
       [](DemoHttp& c, const DemoPair&) {
         const qint64 id = postToGeneral(c, "haber");
         // Names just the message and the target; where it came from is for the service to work
         // out.
         c.post("/messages/forward", QJsonObject{{"messageId", id}, {"channel", "c-news"}});
         return QJsonValue("haber");
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/messages", QUrlQuery{{"channel", "c-news"}}); },
       [](const DemoReply& r, const QJsonValue& text, const DemoPair&, const QString&) {
         // The source is shown by the channel's name with a hash, not by its id `c-general`. This
         // depends on the channel still having its demo name.
         return lastOf(r).value("text") == text && lastOf(r).value("forwardedFrom") == QJsonValue("#general");
       }},
      {"channel read", false,
       [](DemoHttp& c, const DemoPair&) {
         c.post("/channels/read", QJsonObject{{"channel", "c-general"}});
         return QJsonValue("c-general");
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/guilds"); },
       [](const DemoReply& r, const QJsonValue& channel, const DemoPair&, const QString&) {
         // The guild list is a bare array at the top of the answer, hence `json` and not
         // `object()`.
         return anyWhere(r.json.toArray(), [&](const QJsonObject& g) {
           // Compares with a real false, so a missing `unread` does not count as read. For the
           // other account the channel must still be unread, which means the demo data has to
           // start it that way.
           return anyWhere(g.value("channels").toArray(), [&](const QJsonObject& c) {
             return c.value("id") == channel && c.value("unread") == QJsonValue(false);
           });
         });
       }},
      {"group read", false,
       [](DemoHttp& c, const DemoPair&) {
         c.post("/dm/groups/read", QJsonObject{{"group", "1"}});
         return QJsonValue("1");
       },
       [](DemoHttp& c, const DemoPair&, const QString&) { return c.get("/dm/groups"); },
       [](const DemoReply& r, const QJsonValue& group, const DemoPair&, const QString&) {
         // Here `unread` is a number, not a flag as in the guild list. It must be present and 0
         // for the writer, and something else for the other account.
         return anyWhere(r.json.toArray(), [&](const QJsonObject& g) { return g.value("id") == group && g.value("unread") == QJsonValue(0); });
       }},
  };
  return cases;
}

// Gives its tests one service filled with the demo data, and the two accounts whose tokens it
// accepts. GoogleTest makes a new fixture object for every test, so writes do not carry over
// between them.
class DemoRoutesTest : public ::testing::Test {
 protected:
  // Installs the same default account that `first` holds; tokens and names taken from `first`
  // would not fit a service set up with a different one.
  void SetUp() override { installDemoData(service, DemoAccount{}); }

  FakeService service;
  const DemoAccount first;
  // Derived from `first`, so it must stay declared after it: members are initialised in the order
  // of declaration.
  const DemoAccount second = secondDemoAccount(first);
};

TEST_F(DemoRoutesTest, EveryWriteShowsInTheReadAfterItForTheWriterAndOnlySharedOnesForTheOther) {
  // Both directions are run, so a route that works just for the first account, for example because
  // it is the guild's owner, shows up in the second round.
  for (const bool firstWrites : {true, false}) {
    for (const RouteCase& c : routeCases()) {
      // A new service per row and direction keeps rows independent. Several need it: the note row
      // counts exactly one note, and others take the last message of a channel as their own.
      FakeService fresh;
      installDemoData(fresh, DemoAccount{});
      const DemoAccount& writer = firstWrites ? first : second;
      const DemoAccount& other = firstWrites ? second : first;
      const DemoPair who{writer.username, other.username};
      DemoHttp writerHttp(fresh, writer.token);
      DemoHttp otherHttp(fresh, other.token);
      // All rows share the expectations below, so without this trace a failure would not say which
      // row or direction it came from.
      SCOPED_TRACE(std::string(c.name) + " written by " + writer.username.toStdString());

      const QJsonValue written = c.write(writerHttp, who);
      // The writer reads first and the other account second, with no write in between, so both
      // answers describe the same state.
      const DemoReply own = c.read(writerHttp, who, writer.username);
      EXPECT_EQ(own.status, 200);
      EXPECT_TRUE(c.shows(own, written, who, writer.username)) << "writer's read";
      const DemoReply theirs = c.read(otherHttp, who, other.username);
      // Compares for equality and not just for true: a private write that shows up here fails as
      // much as a shared one that does not.
      EXPECT_EQ(c.shows(theirs, written, who, other.username), c.shared) << "other account's read";
    }
  }
}

// Each list is checked for being empty, not just for lacking the entry; this holds because the
// demo data starts this account without saved messages or reminders.
TEST_F(DemoRoutesTest, RemovedAndCancelledEntriesLeaveTheirLists) {
  DemoHttp me(service, first.token);
  const qint64 id = newestOfGeneral(me);
  me.post("/saved", QJsonObject{{"messageId", id}});
  me.post("/saved/remove", QJsonObject{{"messageId", id}});
  EXPECT_TRUE(me.get("/saved").object().value("saved").toArray().isEmpty());

  me.post("/reminders", QJsonObject{{"remindAt", "2030-01-01T10:00:00.000Z"}, {"text", "R"}});
  // The create answer is not used; the id comes from the list, as a string. If the reminder was
  // never stored, the element is undefined and the string empty, which stops the test before it
  // cancels nothing.
  const QString reminder = me.get("/reminders").object().value("reminders").toArray().at(0).toObject().value("id").toString();
  ASSERT_FALSE(reminder.isEmpty());
  EXPECT_EQ(me.post("/reminders/cancel", QJsonObject{{"id", reminder}}).status, 200);
  EXPECT_TRUE(me.get("/reminders").object().value("reminders").toArray().isEmpty());
}

// Both refusals are followed by one read: the author's text must still be the newest in the
// channel, so neither request may have taken effect despite its 403.
TEST_F(DemoRoutesTest, OnlyTheAuthorMayEditOrDeleteAMessage) {
  DemoHttp author(service, first.token);
  DemoHttp other(service, second.token);
  const qint64 id = postToGeneral(author, "benim");
  EXPECT_EQ(other.post("/messages/edit", QJsonObject{{"messageId", id}, {"text", "senin"}}).status, 403);
  EXPECT_EQ(other.post("/messages/delete", QJsonObject{{"messageId", id}}).status, 403);
  EXPECT_EQ(lastOf(general(author)).value("text"), QJsonValue("benim"));
}

// The colour and picture an account saved come back with "/me", which a
// client reads at start: a restart draws the user as they left it.
TEST_F(DemoRoutesTest, TheSavedAvatarComesBackWithTheAccount) {
  // An empty token stands for a caller who has not signed in.
  DemoHttp anonymous(service, QString());
  const DemoReply login = anonymous.post("/login", QJsonObject{{"username", first.username}, {"password", first.password}});
  ASSERT_EQ(login.status, 200);
  // Uses the token from the login answer and not the fixture's, so the whole way from signing in
  // to reading the account back is covered.
  DemoHttp me(service, login.object().value("token").toString());
  ASSERT_EQ(me.post("/account/profile", QJsonObject{{"avatarColor", "#EB459E"}, {"avatarUrl", "/files/a/pink.png"}}).status, 200);
  const QJsonObject after = me.get("/me").object();
  EXPECT_EQ(after.value("avatarColor").toString(), "#EB459E");
  EXPECT_EQ(after.value("avatarUrl").toString(), "/files/a/pink.png");
}

TEST_F(DemoRoutesTest, EveryAccountSignsInAndARegisteredOneGetsItsOwnState) {
  DemoHttp anonymous(service, QString());
  for (const DemoAccount& a : {first, second}) {
    const DemoReply login = anonymous.post("/login", QJsonObject{{"username", a.username}, {"password", a.password}});
    EXPECT_EQ(login.status, 200);
    // The other tests skip the login and build clients straight from these tokens. This line ties
    // the two together.
    EXPECT_EQ(login.object().value("token").toString(), a.token);
  }
  // The new account gets its client from the token in this answer, so the test stops here if
  // registering is refused.
  const DemoReply made = anonymous.post("/register", QJsonObject{{"username", "yeni"}, {"password", "secret-1"},
                                                                 {"email", "yeni@example.com"}, {"acceptPolicy", true},
                                                                 {"ageConfirmed", true}});
  ASSERT_EQ(made.status, 200);
  DemoHttp fresh(service, made.object().value("token").toString());
  EXPECT_EQ(fresh.get("/me").object().value("username"), QJsonValue("yeni"));
  EXPECT_EQ(fresh.post("/notes", QJsonObject{{"user", "ayse"}, {"note", "x"}}).status, 200);
  // Exactly one note means the new account started with none, and the next read shows that its
  // note did not land in a demo account's list.
  EXPECT_EQ(fresh.get("/notes").object().value("notes").toArray().size(), 1);
  DemoHttp demo(service, first.token);
  EXPECT_TRUE(demo.get("/notes").object().value("notes").toArray().isEmpty());
  // This client has logged in twice and registered once, yet it still counts as signed out: a
  // client keeps the token it was built with.
  EXPECT_EQ(anonymous.get("/notes").status, 401);
}

TEST_F(DemoRoutesTest, BothDemoAccountsAreFriendsAndMembersOfTheDemoGuild) {
  // Runs once from each side, since a friendship stored in one direction would pass a single
  // check. The lambda below captures the structured binding `b`, which needs C++20.
  for (const auto& [a, b] : {std::pair{first, second}, std::pair{second, first}}) {
    DemoHttp http(service, a.token);
    EXPECT_TRUE(anyWhere(http.get("/friends").object().value("friends").toArray(),
                         [&](const QJsonObject& f) { return f.value("username") == QJsonValue(b.username); }));
    EXPECT_TRUE(anyWhere(http.get("/guilds").json.toArray(),
                         [](const QJsonObject& g) { return g.value("id") == QJsonValue("g-demo"); }));
    EXPECT_EQ(general(http).status, 200);
  }
}

TEST_F(DemoRoutesTest, AJoinToCreateHubMakesARoomTheGuildListThenShows) {
  // Uses the second account, which does not manage the guild, so spawning a room must be open to
  // plain members.
  DemoHttp me(service, second.token);
  const DemoReply spawned = me.post("/channels/jtc/spawn", QJsonObject{{"channelId", "c-jtc"}});
  // Empty when the request was refused; the assertion then ends the test before an empty id is
  // searched for.
  const QString room = spawned.object().value("channelId").toString();
  ASSERT_FALSE(room.isEmpty());
  const QJsonArray guilds = me.get("/guilds").json.toArray();
  EXPECT_TRUE(anyWhere(guilds, [&](const QJsonObject& g) {
    return anyWhere(g.value("channels").toArray(), [&](const QJsonObject& c) { return c.value("id") == QJsonValue(room); });
  }));
  // An ordinary text channel is not a hub, so the same request with its id is a bad request.
  EXPECT_EQ(me.post("/channels/jtc/spawn", QJsonObject{{"channelId", "c-general"}}).status, 400);
}

TEST_F(DemoRoutesTest, TheLargeChannelHoldsTenThousandMessagesPagedBackwards) {
  FakeService large;
  DemoAccount account;
  // Set before installing, because the data is generated from this account; a separate service
  // keeps the large channel out of the fixture's.
  account.channelMessages = 10'000;
  installDemoData(large, account);
  DemoHttp me(large, account.token);
  const QJsonArray newest = general(me).object().value("messages").toArray();
  ASSERT_EQ(newest.size(), 50);
  // Pages are oldest first as well, so the first element is the cursor for the page before it.
  qint64 oldest = newest.first().toObject().value("id").toInteger();
  int pages = 1;
  // Ends on the first empty page. That needs `before` to exclude the id it names: if that message
  // were returned again, no page would ever be empty and the loop would not stop.
  while (true) {
    const QJsonArray older =
        me.get("/messages", QUrlQuery{{"channel", "c-general"}, {"before", QString::number(oldest)}}).object().value("messages").toArray();
    if (older.isEmpty()) break;
    oldest = older.first().toObject().value("id").toInteger();
    ++pages;
  }
  // 10,000 messages at 50 a page make 200 pages: the one read before the loop, plus 199 counted
  // inside it. A gap or an overlap between pages would change the number.
  EXPECT_EQ(pages, 200);
  DemoHttp small(service, first.token);
  // The fixture's service uses the default message count, so its newest id stays low and the large
  // channel is limited to the account that asked for it.
  EXPECT_LT(newestOfGeneral(small), 1000);
}

}  // namespace

}  // namespace tavrune::devservice

namespace tavrune::devservice {

namespace {

// Returns an empty object when the guild is not in the caller's list. Expected values then compare
// with undefined and fail, but a loop over its channels just does not run.
QJsonObject demoGuildAsSeenBy(DemoHttp& http) {
  for (const QJsonValue& v : http.get("/guilds").json.toArray()) {
    if (v.toObject().value("id") == QJsonValue("g-demo")) return v.toObject();
  }
  return {};
}

}  // namespace

// The owner's rename and safety rules show in every member's guild list; a
// member who does not manage the guild is refused and changes nothing.
TEST_F(DemoRoutesTest, GuildNameAndSafetyAreStoredForEveryMemberAndOnlyManagersWriteThem) {
  // The first demo account owns the guild and the second is a plain member; the tests below rely
  // on the same split.
  DemoHttp owner(service, first.token);
  DemoHttp member(service, second.token);
  EXPECT_EQ(member.post("/guilds/rename", QJsonObject{{"guildId", "g-demo"}, {"name", "Benim"}}).status, 403);
  EXPECT_EQ(member.post("/guilds/safety", QJsonObject{{"guild", "g-demo"}, {"verificationLevel", 3},
                                                      {"minAccountAgeHours", 1}})
                .status,
            403);
  // A name of nothing but spaces is refused, while the later one with spaces around it is accepted
  // and trimmed to "Kervan".
  EXPECT_EQ(owner.post("/guilds/rename", QJsonObject{{"guildId", "g-demo"}, {"name", "  "}}).status, 400);
  // Differs from the accepted request below only in the age, -1 instead of 48, so the 400 can come
  // from nothing else. Note that this route takes `guild`, where renaming takes `guildId`.
  EXPECT_EQ(owner.post("/guilds/safety", QJsonObject{{"guild", "g-demo"}, {"verificationLevel", 2},
                                                     {"minAccountAgeHours", -1}})
                .status,
            400);
  EXPECT_EQ(owner.post("/guilds/rename", QJsonObject{{"guildId", "g-demo"}, {"name", " Kervan "}}).status, 204);
  EXPECT_EQ(owner.post("/guilds/safety", QJsonObject{{"guild", "g-demo"}, {"verificationLevel", 2},
                                                     {"minAccountAgeHours", 48}})
                .status,
            204);
  // The member reads through a separate client and must see the same values, so the settings
  // belong to the guild and not to the account that wrote them.
  for (DemoHttp* reader : {&owner, &member}) {
    const QJsonObject g = demoGuildAsSeenBy(*reader);
    EXPECT_EQ(g.value("name"), QJsonValue("Kervan"));
    EXPECT_EQ(g.value("verificationLevel"), QJsonValue(2));
    EXPECT_EQ(g.value("minAccountAgeHours"), QJsonValue(48));
  }
}

}  // namespace tavrune::devservice

namespace tavrune::devservice {

TEST_F(DemoRoutesTest, TheOwnerAddsChannelsAndAMemberSetsAVoiceStatusEveryoneReads) {
  DemoHttp owner(service, first.token);
  DemoHttp member(service, second.token);
  // A request the owner may make. The refusals below send it as another user or with one value
  // replaced, so each of them has a single cause.
  const QJsonObject create{{"guildId", "g-demo"}, {"name", " quiz "}, {"kind", "text"}, {"parentId", "c-cat-text"},
                           {"topic", "questions"}, {"slowmode", 0}};
  EXPECT_EQ(member.post("/channels/create", create).status, 403);
  QJsonObject badKind = create;
  // Inserting under an existing key replaces its value, and the copy leaves `create` unchanged for
  // the later requests.
  badKind.insert("kind", "garden");
  EXPECT_EQ(owner.post("/channels/create", badKind).status, 400);
  QJsonObject badParent = create;
  badParent.insert("parentId", "c-general");
  EXPECT_EQ(owner.post("/channels/create", badParent).status, 400) << "a parent must be a category";
  ASSERT_EQ(owner.post("/channels/create", create).status, 200);
  // A status is refused on a text channel and accepted on `c-lounge`, from the same member who was
  // not allowed to create a channel.
  EXPECT_EQ(member.post("/channels/status", QJsonObject{{"channel", "c-general"}, {"status", "x"}}).status, 400);
  EXPECT_EQ(member.post("/channels/status", QJsonObject{{"channel", "c-lounge"}, {"status", " trivia "}}).status, 204);
  for (DemoHttp* reader : {&owner, &member}) {
    // The expectations on the new channel sit inside the loop and would be skipped without a word
    // if it were missing, so its presence is recorded and checked afterwards.
    bool found = false;
    for (const QJsonValue& c : demoGuildAsSeenBy(*reader).value("channels").toArray()) {
      const QJsonObject o = c.toObject();
      if (o.value("name") == QJsonValue("quiz")) {
        found = true;
        EXPECT_EQ(o.value("parentId"), QJsonValue("c-cat-text"));
        EXPECT_EQ(o.value("topic"), QJsonValue("questions"));
      }
      if (o.value("id") == QJsonValue("c-lounge")) EXPECT_EQ(o.value("status"), QJsonValue("trivia"));
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(DemoRoutesTest, ChannelAdministrationIsTheManagersAndEveryoneReadsItsResult) {
  DemoHttp owner(service, first.token);
  DemoHttp member(service, second.token);
  // Returns the channels both by id and as a list of ids, because a hash keeps no order and the
  // reordering below has to be compared exactly.
  const auto channelsSeenBy = [](DemoHttp& reader) {
    QHash<QString, QJsonObject> byId;
    QStringList order;
    for (const QJsonValue& c : demoGuildAsSeenBy(reader).value("channels").toArray()) {
      byId.insert(c.toObject().value("id").toString(), c.toObject());
      order << c.toObject().value("id").toString();
    }
    return std::make_pair(byId, order);
  };
  EXPECT_EQ(member.post("/channels/rename", QJsonObject{{"channelId", "c-general"}, {"name", "x"}}).status, 403);
  // Reading the overwrites is refused to a member too, not just changing them.
  EXPECT_EQ(member.get("/channels/overwrites", QUrlQuery{{"channel", "c-news"}}).status, 403);
  EXPECT_EQ(owner.post("/channels/rename", QJsonObject{{"channelId", "c-general"}, {"name", " lobby "}}).status, 200);
  EXPECT_EQ(owner.post("/channels/lock", QJsonObject{{"channelId", "c-general"}, {"locked", true}}).status, 200);
  // `c-lounge`, the channel that takes a voice status, cannot be locked, though the same request
  // works for `c-general`.
  EXPECT_EQ(owner.post("/channels/lock", QJsonObject{{"channelId", "c-lounge"}, {"locked", true}}).status, 400);
  EXPECT_EQ(owner.post("/channels/overwrites", QJsonObject{{"channel", "c-general"}, {"targetType", "role"}, {"targetId", "2"},
                                                          {"allow", 2}, {"deny", 512}})
                .status,
            200);
  // Made private before the order is read. The owner still sees the channel, so the owner's list
  // stays complete for the reorder request.
  EXPECT_EQ(owner.post("/channels/private", QJsonObject{{"channelId", "c-ideas"}, {"private", true}, {"roleIds", QJsonArray{1}}})
                .status,
            200);
  auto [ownerView, order] = channelsSeenBy(owner);
  QStringList reversed = order;
  std::reverse(reversed.begin(), reversed.end());
  // A list with one channel left out must be refused: a new order has to name all of them, or the
  // place of the missing one would be undefined.
  QStringList missingOne = reversed;
  missingOne.removeLast();
  EXPECT_EQ(owner.post("/channels/reorder", QJsonObject{{"orderedIds", QJsonArray::fromStringList(missingOne)}}).status, 400);
  EXPECT_EQ(owner.post("/channels/reorder", QJsonObject{{"orderedIds", QJsonArray::fromStringList(reversed)}}).status, 200);

  // Read again after the writes; the views above were taken before the reorder and still hold the
  // old order.
  const auto [seenByOwner, ownerOrder] = channelsSeenBy(owner);
  const auto [seenByMember, memberOrder] = channelsSeenBy(member);
  // Only the owner's order is compared with the full list, since the member's view lacks the
  // private channel and is shorter.
  EXPECT_EQ(ownerOrder, reversed);
  EXPECT_EQ(seenByMember.value("c-general").value("name"), QJsonValue("lobby"));
  EXPECT_EQ(seenByMember.value("c-general").value("locked"), QJsonValue(true));
  // The overwrite itself is not read back here; the owner's guild list marks the channel as having
  // one.
  EXPECT_EQ(seenByOwner.value("c-general").value("hasOverwrites"), QJsonValue(true));
  EXPECT_TRUE(seenByOwner.contains("c-ideas"));
  EXPECT_FALSE(seenByMember.contains("c-ideas")) << "a private channel is hidden from a plain member";
}

// The two scopes must give different row counts, 3 and 2, so an answer that ignores `scope` fails.
TEST_F(DemoRoutesTest, TheGuildWarBoardAnswersEachScopeForSignedInCallersOnly) {
  DemoHttp me(service, first.token);
  const QJsonObject all = me.get("/guildwar", QUrlQuery{{"scope", "all"}}).object();
  const QJsonObject week = me.get("/guildwar", QUrlQuery{{"scope", "week"}}).object();
  EXPECT_EQ(all.value("myGuild"), QJsonValue("g-demo"));
  EXPECT_EQ(all.value("rows").toArray().size(), 3);
  EXPECT_EQ(week.value("rows").toArray().size(), 2);
  // One row has to be flagged as the caller's own guild, in addition to `myGuild` naming it for
  // the whole board.
  EXPECT_TRUE(anyWhere(all.value("rows").toArray(), [](const QJsonObject& r) { return r.value("mine").toBool(); }));
  DemoHttp anonymous(service, QString());
  EXPECT_EQ(anonymous.get("/guildwar").status, 401);
}

}  // namespace tavrune::devservice
