/*
 * Checks the exact HTTP request that the channel, direct-message and group chat sources make for
 * an operation. In the first three tests a table of rows goes through expectRequests, which
 * prepares an empty reply, runs the operation and compares the logged request with the row. The
 * other two tests look at the optional members of a send body and at a peer name full of URL
 * characters. The fixture's fake service holds the shared request log, so an operation must be
 * awaited before the log is read, and the log cleared before requests are counted.
 */
#include "core/chat_source/channel_chat_source.h"
#include "core/chat_source/dm_chat_source.h"
#include "core/chat_source/group_chat_source.h"

#include "chat_test_env.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

using Items = QList<QPair<QString, QString>>;

// Pairs one operation with the single request it must cause. The callable takes the ChatSource
// base, so the same call shape serves the three kinds of conversation. The query is compared for
// POST rows too, so an empty query there asserts that nothing was put in the URL; the body member
// is read only when the method is POST.
struct RequestCase {
  const char* name;
  std::function<void(ChatSource&)> run;
  QString method;
  QString path;
  Items query;  // every query item, for GET
  QJsonObject body;  // the whole JSON body, for POST
};

// Works on its own copy of the list. Sorting both sides makes a comparison ignore the order of
// query items, yet a repeated or extra item still makes it fail.
Items sorted(Items items) {
  std::sort(items.begin(), items.end());
  return items;
}

class ChatSourceRequestsTest : public ChatTestEnv {
 protected:
  void expectRequests(ChatSource& source, const QList<RequestCase>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Rows can share a path, as pin and unpin do, so the log is emptied for each row and the
      // size check counts that row's requests alone.
      service.clearLog();
      service.on(c.method, c.path, FakeReply::json(QJsonObject{}));
      c.run(source);
      // Exactly one request is allowed, and the check also guards first(), which needs a non-empty
      // list. A failure here leaves this helper and skips the remaining rows, but the calling test
      // goes on.
      ASSERT_EQ(service.requests().size(), 1);
      const RecordedRequest& req = service.requests().first();
      EXPECT_EQ(req.method, c.method);
      EXPECT_EQ(req.path, c.path);
      // Compares values after percent-decoding. The search text "a&b=c d" must come back as one q
      // item; an unescaped "&" would split it into q = "a" and b = "c d".
      EXPECT_EQ(sorted(req.query.queryItems(QUrl::FullyDecoded)), sorted(c.query));
      if (c.method == "POST") {
        EXPECT_EQ(req.jsonObject(), c.body);
      } else {
        EXPECT_TRUE(req.body.isEmpty());
      }
    }
  }
};

// Operations whose conversation kind has no endpoint answer without asking.
void expectNoRequestDefaults(ChatSource& source, FakeService& service) {
  // Drops what expectRequests left behind, so the empty log at the end speaks for these four calls
  // only. The results matter as well: an operation without an endpoint gives an empty list or
  // false.
  service.clearLog();
  EXPECT_TRUE(await(source.loadOlder(5)).isEmpty());
  EXPECT_TRUE(await(source.search("x")).isEmpty());
  EXPECT_FALSE(await(source.markUnread(5)));
  EXPECT_FALSE(await(source.createPoll("q", {"a", "b"}, true, true)));
  EXPECT_TRUE(service.requests().isEmpty());
}

}  // namespace

TEST_F(ChatSourceRequestsTest, ChannelSourceRequests) {
  ChannelChatSource source("c1", "general");
  // Message ids go into bodies as JSON numbers under messageId, but into the query as text. The
  // sixteen-digit id of the loadOlder row must arrive digit for digit, which a 32-bit integer or a
  // rounded exponent form would not give.
  const QList<RequestCase> cases{
      {"load", [](ChatSource& s) { await(s.load()); }, "GET", "/messages", {{"channel", "c1"}}, {}},
      {"loadOlder", [](ChatSource& s) { await(s.loadOlder(9007199254740000)); }, "GET", "/messages",
       {{"channel", "c1"}, {"before", "9007199254740000"}}, {}},
      {"send", [](ChatSource& s) { await(s.send("hi", "n-1")); }, "POST", "/messages", {},
       {{"channel", "c1"}, {"text", "hi"}, {"nonce", "n-1"}}},
      {"edit", [](ChatSource& s) { await(s.edit(12, "new")); }, "POST", "/messages/edit", {},
       {{"messageId", 12}, {"text", "new"}}},
      {"delete", [](ChatSource& s) { await(s.deleteMessage(12)); }, "POST", "/messages/delete", {},
       {{"messageId", 12}}},
      {"react", [](ChatSource& s) { await(s.react(12, "👍")); }, "POST", "/messages/react", {},
       {{"messageId", 12}, {"emoji", "👍"}}},
      {"pin", [](ChatSource& s) { await(s.setPinned(12, true)); }, "POST", "/messages/pin", {},
       {{"messageId", 12}, {"pinned", true}}},
      {"unpin", [](ChatSource& s) { await(s.setPinned(12, false)); }, "POST", "/messages/pin", {},
       {{"messageId", 12}, {"pinned", false}}},
      {"pins", [](ChatSource& s) { await(s.pins()); }, "GET", "/messages/pins", {{"channel", "c1"}}, {}},
      {"search", [](ChatSource& s) { await(s.search("a&b=c d")); }, "GET", "/messages/search",
       {{"channel", "c1"}, {"q", "a&b=c d"}}, {}},
      {"markRead", [](ChatSource& s) { await(s.markRead()); }, "POST", "/channels/read", {}, {{"channel", "c1"}}},
      {"markUnread", [](ChatSource& s) { await(s.markUnread(40)); }, "POST", "/channels/unread", {},
       {{"channel", "c1"}, {"beforeId", 40}}},
      {"typingList", [](ChatSource& s) { await(s.typingList()); }, "GET", "/presence/typing/list",
       {{"channel", "c1"}}, {}},
      {"sendTyping", [](ChatSource& s) { await(s.sendTyping()); }, "POST", "/presence/typing", {},
       {{"channel", "c1"}}},
      {"createPoll", [](ChatSource& s) { await(s.createPoll("Lunch?", {"pizza", "soup"}, true, false)); }, "POST",
       "/polls/create", {},
       {{"channel", "c1"},
        {"question", "Lunch?"},
        {"options", QJsonArray{"pizza", "soup"}},
        {"multi", true},
        {"anonymous", false}}},
  };
  expectRequests(source, cases);
}

TEST_F(ChatSourceRequestsTest, DmSourceRequests) {
  DmChatSource source("Amy", "zed");
  // The message id is named id for edit, delete and react but messageId for pin, where kind says
  // which conversation type is meant. The typing rows expect the peer in lower case inside the key
  // "dm:amy:zed", while the other rows keep the spelling given to the constructor.
  const QList<RequestCase> cases{
      {"load", [](ChatSource& s) { await(s.load()); }, "GET", "/dm/history", {{"with", "Amy"}}, {}},
      {"send", [](ChatSource& s) { await(s.send("hi", "n-1")); }, "POST", "/dm/send", {},
       {{"to", "Amy"}, {"text", "hi"}, {"nonce", "n-1"}}},
      {"edit", [](ChatSource& s) { await(s.edit(12, "new")); }, "POST", "/dm/edit", {}, {{"id", 12}, {"text", "new"}}},
      {"delete", [](ChatSource& s) { await(s.deleteMessage(12)); }, "POST", "/dm/delete", {}, {{"id", 12}}},
      {"react", [](ChatSource& s) { await(s.react(12, "🔥")); }, "POST", "/dm/react", {},
       {{"id", 12}, {"emoji", "🔥"}}},
      {"pin", [](ChatSource& s) { await(s.setPinned(12, true)); }, "POST", "/dm/pin", {},
       {{"messageId", 12}, {"kind", "dm"}, {"pinned", true}}},
      {"pins", [](ChatSource& s) { await(s.pins()); }, "GET", "/dm/pins", {{"peer", "Amy"}}, {}},
      {"markRead", [](ChatSource& s) { await(s.markRead()); }, "POST", "/dm/read", {}, {{"with", "Amy"}}},
      {"typingList", [](ChatSource& s) { await(s.typingList()); }, "GET", "/presence/typing/list",
       {{"channel", "dm:amy:zed"}}, {}},
      {"sendTyping", [](ChatSource& s) { await(s.sendTyping()); }, "POST", "/presence/typing", {},
       {{"channel", "dm:amy:zed"}}},
  };
  expectRequests(source, cases);
  // Runs after the table because it clears the log itself. It covers the operations that have no
  // row above: loadOlder, search, markUnread and createPoll.
  expectNoRequestDefaults(source, service);
}

TEST_F(ChatSourceRequestsTest, GroupSourceRequests) {
  GroupChatSource source("g7", "Team");
  // Pins share the /dm/pin and /dm/pins routes with direct messages, told apart by kind "group" in
  // the body and by a group item instead of peer in the query. The display name "Team" appears in
  // no expected request.
  const QList<RequestCase> cases{
      {"load", [](ChatSource& s) { await(s.load()); }, "GET", "/dm/groups/history", {{"group", "g7"}}, {}},
      {"send", [](ChatSource& s) { await(s.send("hi", "n-1")); }, "POST", "/dm/groups/send", {},
       {{"group", "g7"}, {"text", "hi"}, {"nonce", "n-1"}}},
      {"edit", [](ChatSource& s) { await(s.edit(12, "new")); }, "POST", "/dm/groups/edit", {},
       {{"id", 12}, {"text", "new"}}},
      {"delete", [](ChatSource& s) { await(s.deleteMessage(12)); }, "POST", "/dm/groups/delete", {}, {{"id", 12}}},
      {"react", [](ChatSource& s) { await(s.react(12, "🔥")); }, "POST", "/dm/groups/react", {},
       {{"id", 12}, {"emoji", "🔥"}}},
      {"unpin", [](ChatSource& s) { await(s.setPinned(12, false)); }, "POST", "/dm/pin", {},
       {{"messageId", 12}, {"kind", "group"}, {"pinned", false}}},
      {"pins", [](ChatSource& s) { await(s.pins()); }, "GET", "/dm/pins", {{"group", "g7"}}, {}},
      {"markRead", [](ChatSource& s) { await(s.markRead()); }, "POST", "/dm/groups/read", {}, {{"group", "g7"}}},
      {"typingList", [](ChatSource& s) { await(s.typingList()); }, "GET", "/presence/typing/list",
       {{"channel", "group:g7"}}, {}},
      {"sendTyping", [](ChatSource& s) { await(s.sendTyping()); }, "POST", "/presence/typing", {},
       {{"channel", "group:g7"}}},
  };
  expectRequests(source, cases);
  expectNoRequestDefaults(source, service);
}

TEST_F(ChatSourceRequestsTest, SendBodyCarriesOnlyWhatIsGiven) {
  ChannelChatSource channel("c1", "general");
  DmChatSource dm("amy", "zed");
  GroupChatSource group("g7", "Team");
  service.on("POST", "/messages", FakeReply::json(QJsonObject{}));
  service.on("POST", "/dm/send", FakeReply::json(QJsonObject{}));
  service.on("POST", "/dm/groups/send", FakeReply::json(QJsonObject{}));

  // The source pointer does not own its object; it refers to one of the three locals above, which
  // outlive the table.
  struct Case {
    const char* name;
    ChatSource* source;
    QString path;
    QString text;
    ChatSendOptions options;
    QJsonObject body;
  };
  ChatSendOptions attachmentOnly;
  attachmentOnly.attachment = "https://f/x.png";
  ChatSendOptions everything;
  everything.attachment = "https://f/a.pdf";
  everything.sticker = "https://f/s.png";
  // The fraction shows how the id becomes an integer: 41.7 must be sent as 41, so it is cut off,
  // where rounding would give 42.
  everything.replyTo = QJsonObject{{"id", 41.7}, {"text", "earlier"}};
  ChatSendOptions replyWithoutId;
  replyWithoutId.replyTo = QJsonObject{{"text", "local echo"}};
  ChatSendOptions replyWithTextId;
  // An id held as text is not converted: "41" gives a null replyTo, just like a reply with no id
  // at all.
  replyWithTextId.replyTo = QJsonObject{{"id", "41"}};
  // Bodies are compared whole, so a missing member and a null one are different results. Empty
  // text and unset options leave their keys out, whereas a reply without a usable number keeps
  // replyTo with null.
  const QList<Case> cases{
      {"attachment without text", &channel, "/messages", "", attachmentOnly,
       {{"channel", "c1"}, {"attachment", "https://f/x.png"}, {"nonce", "n"}}},
      {"channel sends sticker and reply id as integer", &channel, "/messages", "yo", everything,
       {{"channel", "c1"},
        {"text", "yo"},
        {"attachment", "https://f/a.pdf"},
        {"sticker", "https://f/s.png"},
        {"replyTo", 41},
        {"nonce", "n"}}},
      {"reply without id is null", &channel, "/messages", "yo", replyWithoutId,
       {{"channel", "c1"}, {"text", "yo"}, {"replyTo", QJsonValue::Null}, {"nonce", "n"}}},
      {"reply id that is not a number is null", &channel, "/messages", "yo", replyWithTextId,
       {{"channel", "c1"}, {"text", "yo"}, {"replyTo", QJsonValue::Null}, {"nonce", "n"}}},
      {"dm drops the sticker", &dm, "/dm/send", "yo", everything,
       {{"to", "amy"}, {"text", "yo"}, {"attachment", "https://f/a.pdf"}, {"replyTo", 41}, {"nonce", "n"}}},
      {"group drops the sticker", &group, "/dm/groups/send", "", everything,
       {{"group", "g7"}, {"attachment", "https://f/a.pdf"}, {"replyTo", 41}, {"nonce", "n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    await(c.source->send(c.text, "n", c.options));
    // The log is not cleared between rows and four of them post to /messages, so the newest
    // request on the path is the one that belongs to this row.
    const auto req = service.last("POST", c.path);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->jsonObject(), c.body);
  }
}

TEST_F(ChatSourceRequestsTest, OutsideNamesTravelOnlyAsQueryValuesOrBodyMembers) {
  // Sent raw, "&with=" would start a second item, "#" would end the query and "%2e" would decode
  // to a dot. The name must survive all of these unchanged.
  const QString odd = QStringLiteral("a+b&with=x /../%2e?#ü");
  DmChatSource dm(odd, "zed");
  service.on("GET", "/dm/history", FakeReply::json(QJsonObject{}));
  service.on("POST", "/dm/send", FakeReply::json(QJsonObject{}));
  await(dm.load());
  await(dm.send("hi", "n"));
  ASSERT_EQ(service.count("GET", "/dm/history"), 1);
  const auto req = service.last("GET", "/dm/history");
  // The whole item list is compared, so the name must stay one value and add no further item.
  EXPECT_EQ(req->query.queryItems(QUrl::FullyDecoded), (Items{{"with", odd}}));
  // A bare "+" would reach the service as a space.
  EXPECT_FALSE(req->query.query(QUrl::FullyEncoded).contains('+'));
  EXPECT_EQ(service.last("POST", "/dm/send")->jsonObject().value("to").toString(), odd);
}
