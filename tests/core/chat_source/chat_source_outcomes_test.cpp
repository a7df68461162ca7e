/*
 * Checks what the channel, direct and group chat sources make of every kind of outcome: success,
 * odd bodies, error statuses, time-outs and refused connections. Three policies show. Writes and
 * sends report the status and let transport errors through; list and page reads turn failures into
 * an empty result but throw on malformed lists; typing lists, read marks and typing pings swallow
 * everything. Tests that switch to the refused address do so after their table of replies, because
 * the switch holds until the test changes it again. The last test follows a group read mark into
 * the provider container, where it makes the group inbox reload.
 */
#include "core/chat_source/channel_chat_source.h"
#include "core/chat_source/dm_chat_source.h"
#include "core/chat_source/group_chat_source.h"
#include "core/chat_source/group_dm_inbox_provider.h"

#include "chat_test_env.h"

#include <QJsonArray>

#include <functional>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ChatSourceOutcomesTest : public ChatTestEnv {
 protected:
  ChannelChatSource channel{"c1", "general"};
  DmChatSource dm{"amy", "zed"};
  GroupChatSource group{"g7", "Team"};
};

// `run` is a function and not a task because a coroutine runs once; each reply in the table needs
// a fresh request.
struct WriteCase {
  const char* name;
  QString path;
  std::function<QCoro::Task<bool>()> run;
};

// Builds a reply body with one list under the given key, so the same items can be offered under
// the right or the wrong name.
QJsonObject messages(const QString& key, QJsonArray items) { return QJsonObject{{key, items}}; }

}  // namespace

TEST_F(ChatSourceOutcomesTest, WritesAreTrueOnlyForExactly200) {
  // Direct and group pins post to the same path, /dm/pin; the other rows have a path of their own.
  const QList<WriteCase> writes{
      {"channel edit", "/messages/edit", [&] { return channel.edit(1, "t"); }},
      {"channel delete", "/messages/delete", [&] { return channel.deleteMessage(1); }},
      {"channel react", "/messages/react", [&] { return channel.react(1, "x"); }},
      {"channel pin", "/messages/pin", [&] { return channel.setPinned(1, true); }},
      {"channel unread", "/channels/unread", [&] { return channel.markUnread(1); }},
      {"channel poll", "/polls/create", [&] { return channel.createPoll("q", {"a"}, false, false); }},
      {"dm edit", "/dm/edit", [&] { return dm.edit(1, "t"); }},
      {"dm delete", "/dm/delete", [&] { return dm.deleteMessage(1); }},
      {"dm react", "/dm/react", [&] { return dm.react(1, "x"); }},
      {"dm pin", "/dm/pin", [&] { return dm.setPinned(1, true); }},
      {"group edit", "/dm/groups/edit", [&] { return group.edit(1, "t"); }},
      {"group delete", "/dm/groups/delete", [&] { return group.deleteMessage(1); }},
      {"group react", "/dm/groups/react", [&] { return group.react(1, "x"); }},
      {"group pin", "/dm/pin", [&] { return group.setPinned(1, false); }},
  };
  // The body plays no part: text that is not JSON still counts as done with 200, while 201 and 204
  // count as failed although they are success codes.
  const QList<QPair<FakeReply, bool>> replies{
      {FakeReply::json(QJsonObject{}), true},
      {FakeReply::raw("not json"), true},
      {FakeReply::json(QJsonObject{}, 201), false},
      {FakeReply::empty(204), false},
      {FakeReply::error("no", 403), false},
      {FakeReply::error("x", 500), false},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    for (const auto& [reply, expected] : replies) {
      SCOPED_TRACE(reply.status);
      service.on("POST", w.path, reply);
      EXPECT_EQ(await(w.run()), expected);
    }
    // A post that times out yields 408, which is not 200 and so gives false like any other
    // refusal.
    service.on("POST", w.path, FakeReply::held());
    EXPECT_FALSE(timedOut<bool>(w.run));  // 408
  }
  useBaseUrl(refusedUrl());
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    // No connection is not reported as false: the error reaches the caller, who has to be ready to
    // catch it.
    EXPECT_THROW(await(w.run()), TransportError);
  }
}

// Unlike the other writes, a send gives back status and body, so the caller can read the new id on
// 200 or the reason, such as "slowmode", on 429.
TEST_F(ChatSourceOutcomesTest, SendHandsBackThePairWhateverTheStatus) {
  service.on("POST", "/messages", FakeReply::json(QJsonObject{{"id", 77}, {"nonce", "n"}}));
  PostJsonResult r = await(channel.send("hi", "n"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.json.value("id").toInt(), 77);

  service.on("POST", "/dm/send", FakeReply::json(QJsonObject{{"error", "slowmode"}}, 429));
  r = await(dm.send("hi", "n"));
  EXPECT_EQ(r.status, 429);
  EXPECT_EQ(r.json.value("error").toString(), "slowmode");

  service.on("POST", "/dm/groups/send", FakeReply::held());
  r = timedOut<PostJsonResult>([&] { return group.send("hi", "n"); });
  EXPECT_EQ(r.status, 408);
  EXPECT_TRUE(r.json.isEmpty());

  useBaseUrl(refusedUrl());
  EXPECT_THROW(await(channel.send("hi", "n")), TransportError);
}

TEST_F(ChatSourceOutcomesTest, LoadGivesAPageOnlyFor200) {
  struct Case {
    const char* name;
    FakeReply reply;
    bool hasPage;
    int messageCount;
    std::optional<qint64> lastReadId;
  };
  const QJsonArray two{QJsonObject{{"id", 1}, {"text", "a"}}, QJsonObject{{"id", 2}, {"text", "b"}}};
  // The marker has to be a number: 7.9 is cut to 7, while "7" as text and null count as no marker.
  // A missing list, or an array as the whole body, still gives a page with no messages, because
  // only the status decides whether there is a page.
  const QList<Case> cases{
      {"messages and marker", FakeReply::json(QJsonObject{{"messages", two}, {"lastReadId", 2}}), true, 2, 2},
      {"marker with a fraction", FakeReply::json(QJsonObject{{"messages", two}, {"lastReadId", 7.9}}), true, 2, 7},
      {"marker as text", FakeReply::json(QJsonObject{{"lastReadId", "7"}}), true, 0, std::nullopt},
      {"marker null", FakeReply::json(QJsonObject{{"lastReadId", QJsonValue::Null}}), true, 0, std::nullopt},
      {"no messages member", FakeReply::json(QJsonObject{}), true, 0, std::nullopt},
      {"array body", FakeReply::json(two), true, 0, std::nullopt},
      {"201", FakeReply::json(QJsonObject{{"messages", two}}, 201), false, 0, std::nullopt},
      {"404", FakeReply::error("gone", 404), false, 0, std::nullopt},
      {"dropped", FakeReply::dropped(), false, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/messages", c.reply);
    const auto page = await(channel.load());
    // An unexpected outcome stops the test here, before the page is dereferenced.
    ASSERT_EQ(page.has_value(), c.hasPage);
    if (!page) continue;
    EXPECT_EQ(page->messages.size(), c.messageCount);
    EXPECT_EQ(page->lastReadId, c.lastReadId);
  }
  service.on("GET", "/messages", FakeReply::json(QJsonObject{{"messages", two}}));
  const auto page = await(channel.load());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->messages.value(1).value("text").toString(), "b");  // reply order

  service.on("GET", "/messages", FakeReply::held());
  EXPECT_FALSE(timedOut<std::optional<ChatPage>>([&] { return channel.load(); }).has_value());
  useBaseUrl(refusedUrl());
  // No exception here, unlike the writes: the read below reports status 0, which is not 200, so
  // there is simply no page.
  EXPECT_FALSE(await(channel.load()).has_value());
}

TEST_F(ChatSourceOutcomesTest, ConversationsNeverReportAReadMarker) {
  // The reply does carry a marker, so its absence from the page shows that these sources leave it
  // out, not that the service did.
  const QJsonObject reply{{"messages", QJsonArray{QJsonObject{{"id", 3}}}}, {"lastReadId", 3}};
  service.on("GET", "/dm/history", FakeReply::json(reply));
  service.on("GET", "/dm/groups/history", FakeReply::json(reply));
  // The casts give both elements one type; a braced list of two different pointer types would not
  // compile.
  for (ChatSource* source : {static_cast<ChatSource*>(&dm), static_cast<ChatSource*>(&group)}) {
    const auto page = await(source->load());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->messages.size(), 1);
    EXPECT_FALSE(page->lastReadId.has_value());
  }
}

// Missing and malformed are different things: an absent list is read as empty, but one of the
// wrong type, or with an item that is not an object, throws even though the status is 200.
TEST_F(ChatSourceOutcomesTest, MalformedListMembersAreErrors) {
  // Each body is wrong under both "messages" and "pins", so it serves every read below whichever
  // key that read uses.
  const QList<QPair<const char*, QJsonObject>> bad{
      {"member not a list", QJsonObject{{"messages", "x"}, {"pins", QJsonObject{}}}},
      {"item not an object", QJsonObject{{"messages", QJsonArray{1}}, {"pins", QJsonArray{"a"}}}},
  };
  for (const auto& [name, body] : bad) {
    SCOPED_TRACE(name);
    service.on("GET", "/messages", FakeReply::json(body));
    service.on("GET", "/messages/pins", FakeReply::json(body));
    service.on("GET", "/messages/search", FakeReply::json(body));
    service.on("GET", "/dm/pins", FakeReply::json(body));
    service.on("GET", "/dm/groups/history", FakeReply::json(body));
    EXPECT_THROW(await(channel.load()), JsonTypeError);
    EXPECT_THROW(await(channel.loadOlder(5)), JsonTypeError);
    EXPECT_THROW(await(channel.pins()), JsonTypeError);
    EXPECT_THROW(await(channel.search("q")), JsonTypeError);
    EXPECT_THROW(await(dm.pins()), JsonTypeError);
    EXPECT_THROW(await(group.load()), JsonTypeError);
  }
}

TEST_F(ChatSourceOutcomesTest, ListReadsGiveTheirMemberOn200AndEmptyOtherwise) {
  struct Read {
    const char* name;
    QString path;
    QString key;
    std::function<QCoro::Task<QList<QJsonObject>>()> run;
  };
  // Channel pins come under "messages", but direct and group pins come under "pins", so the key
  // cannot be guessed from the method.
  const QList<Read> reads{
      {"older", "/messages", "messages", [&] { return channel.loadOlder(10); }},
      {"channel pins", "/messages/pins", "messages", [&] { return channel.pins(); }},
      {"search", "/messages/search", "messages", [&] { return channel.search("q"); }},
      {"dm pins", "/dm/pins", "pins", [&] { return dm.pins(); }},
      {"group pins", "/dm/pins", "pins", [&] { return group.pins(); }},
  };
  const QJsonArray items{QJsonObject{{"id", 5}}, QJsonObject{{"id", 4}}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.name);
    service.on("GET", r.path, FakeReply::json(messages(r.key, items)));
    const auto got = await(r.run());
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].value("id").toInt(), 5);
    // The other kind's key is not read.
    service.on("GET", r.path, FakeReply::json(messages(r.key == "pins" ? "messages" : "pins", items)));
    EXPECT_TRUE(await(r.run()).isEmpty());
    // The list in this 500 is a good one, which shows that the status alone empties the result.
    service.on("GET", r.path, FakeReply::json(messages(r.key, items), 500));
    EXPECT_TRUE(await(r.run()).isEmpty());
    service.on("GET", r.path, FakeReply::held());
    EXPECT_TRUE(timedOut<QList<QJsonObject>>(r.run).isEmpty());
  }
}

TEST_F(ChatSourceOutcomesTest, TypingListIsEmptyOnAnyFailure) {
  // One bad item spoils the whole list: with "amy" and 3 the result is empty, not just "amy". The
  // 500 carries a valid list, so there it is the status that counts.
  const QList<QPair<const char*, FakeReply>> failures{
      {"500", FakeReply::json(QJsonObject{{"typing", QJsonArray{"amy"}}}, 500)},
      {"member not a list", FakeReply::json(QJsonObject{{"typing", "amy"}})},
      {"item not a text", FakeReply::json(QJsonObject{{"typing", QJsonArray{"amy", 3}}})},
      {"not json", FakeReply::raw("{")},
  };
  service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{"amy", "bo"}}}));
  EXPECT_EQ(await(group.typingList()), (QStringList{"amy", "bo"}));
  for (const auto& [name, reply] : failures) {
    SCOPED_TRACE(name);
    service.on("GET", "/presence/typing/list", reply);
    EXPECT_TRUE(await(channel.typingList()).isEmpty());
  }
  useBaseUrl(refusedUrl());
  EXPECT_TRUE(await(dm.typingList()).isEmpty());
  // Comes last, since nothing after it could reach the service through the container.
  resetAppContainerForTests();  // even a missing container is swallowed
  EXPECT_TRUE(await(dm.typingList()).isEmpty());
}

// These calls return no value, so a caller has no way to learn that one failed; the tests can only
// show that nothing is thrown.
TEST_F(ChatSourceOutcomesTest, ReadMarksAndTypingPingsSwallowEveryError) {
  const QList<QPair<const char*, std::function<QCoro::Task<>()>>> fireAndForget{
      {"channel read", [&] { return channel.markRead(); }},
      {"dm read", [&] { return dm.markRead(); }},
      {"group read", [&] { return group.markRead(); }},
      {"channel typing", [&] { return channel.sendTyping(); }},
      {"dm typing", [&] { return dm.sendTyping(); }},
      {"group typing", [&] { return group.sendTyping(); }},
  };
  // The three typing pings share one path, so four entries cover all six calls.
  for (const auto& path : {"/channels/read", "/dm/read", "/dm/groups/read", "/presence/typing"}) {
    service.on("POST", path, FakeReply::error("x", 500));
  }
  for (const auto& [name, run] : fireAndForget) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(await(run()));
  }
  // A refused connection is the harder case: the post underneath throws here, where a 500 merely
  // came back as a status, so the sources have to catch it.
  useBaseUrl(refusedUrl());
  for (const auto& [name, run] : fireAndForget) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(await(run()));
  }
}

namespace {
// Lives outside the fixture because the provider's builder is a global; the test using it has to
// set it back to 0.
int g_inboxWatcherBuilds = 0;
// Stands in for the inbox view: it watches the group list, whose own builder
// belongs to the direct-message feature.
const Provider<int> inboxWatcher("inboxWatcher", [](ProviderRef& ref) {
  ++g_inboxWatcherBuilds;
  // The watched provider has no builder here and throws. The watch is expected to count as a
  // dependency all the same, otherwise reloading the list would not reach this provider.
  try {
    ref.watch(groupDmInboxProvider);
  } catch (const ProviderNotOverridden&) {
  }
  // The value is the number of the build, so reading it tells whether the provider was built
  // again.
  return std::make_shared<int>(g_inboxWatcherBuilds);
});
}  // namespace

TEST_F(ChatSourceOutcomesTest, GroupReadReloadsTheGroupInboxEvenWhenThePostFails) {
  g_inboxWatcherBuilds = 0;
  service.on("POST", "/dm/groups/read", FakeReply::json(QJsonObject{}));
  // The first read is build 1 and sets up the dependency that the read mark is to break.
  container->read(inboxWatcher);
  await(group.markRead());
  EXPECT_EQ(service.count("POST", "/dm/groups/read"), 1);
  // Invalidating the list takes its watcher down as well; the next read then builds it a second
  // time and gives 2.
  EXPECT_FALSE(container->isAlive(inboxWatcher));
  EXPECT_EQ(*container->read(inboxWatcher), 2);

  // A one-to-one read mark leaves the group inbox alone.
  await(dm.markRead());
  EXPECT_TRUE(container->isAlive(inboxWatcher));

  useBaseUrl(refusedUrl());
  // Makes sure the watcher is alive before the failing post, so that finding it gone afterwards
  // can be put down to markRead.
  container->read(inboxWatcher);
  await(group.markRead());
  EXPECT_FALSE(container->isAlive(inboxWatcher));
}
