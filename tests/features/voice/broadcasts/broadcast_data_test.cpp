// The broadcast data source against the loopback stand-in: what each
// operation sends, the statuses it hands back, and the list readers.
#include "features/voice/broadcasts/broadcasts_providers.h"
#include "features/voice/broadcasts/data/datasources/broadcast_remote_data_source.h"
#include "features/voice/broadcasts/domain/entities/broadcast_records.h"

#include "core/network/read_list.h"

#include "support/service_client_env.h"

#include <QJsonArray>

#include <functional>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class BroadcastDataTest : public ServiceClientEnv {
 protected:
  std::shared_ptr<BroadcastRemoteDataSource> api() { return container->read(broadcastRemoteDataSourceProvider); }
};

// One row of the table that the body, status and time-out tests share: the route, the JSON body
// expected on it and the call that should produce it.
struct BroadcastPost {
  const char* name;
  const char* path;
  QJsonObject sent;
  // The status the operation hands back, whatever its result shape.
  std::function<QCoro::Task<int>(BroadcastRemoteDataSource&)> run;
};

// Reduces a JSON result to its status so that both kinds of operation fit one signature. The task
// is taken by value and so lives in this coroutine's frame while it is awaited; a reference to the
// caller's temporary would dangle.
QCoro::Task<int> statusOfJson(QCoro::Task<PostJsonResult> task) {
  const PostJsonResult r = co_await std::move(task);
  co_return r.status;
}

QList<BroadcastPost> broadcastPosts() {
  using DS = BroadcastRemoteDataSource;
  // The argument order is not the body's: start takes the guild before the title, and obs takes
  // guild, input type, title. The clip call passes nothing and still expects 30 seconds, which
  // pins its default. The non-ASCII title checks that text survives the encoding.
  return {
      {"start", "/broadcast/start", {{"title", "Akşam"}, {"guildId", "g1"}},
       [](DS& d) { return statusOfJson(d.start("g1", "Akşam")); }},
      {"heartbeat", "/broadcast/heartbeat", {}, [](DS& d) { return statusOfJson(d.heartbeat()); }},
      {"stop", "/broadcast/stop", {}, [](DS& d) { return d.stop(); }},
      {"obs", "/broadcast/obs", {{"title", "t"}, {"guildId", "g1"}, {"inputType", "whip"}},
       [](DS& d) { return statusOfJson(d.obs("g1", "whip", "t")); }},
      {"watch", "/broadcast/watch", {{"streamer", "Ayse"}}, [](DS& d) { return statusOfJson(d.watch("Ayse")); }},
      {"watchHeartbeat", "/broadcast/watch/heartbeat", {{"streamer", "Ayse"}},
       [](DS& d) { return statusOfJson(d.watchHeartbeat("Ayse")); }},
      {"watchLeave", "/broadcast/watch/leave", {{"streamer", "Ayse"}}, [](DS& d) { return d.watchLeave("Ayse"); }},
      {"chat", "/broadcast/chat", {{"streamer", "Ayse"}, {"text", "selam"}},
       [](DS& d) { return d.chat("Ayse", "selam"); }},
      {"cdn", "/broadcast/cdn", {{"save", true}}, [](DS& d) { return statusOfJson(d.cdn(true)); }},
      {"clip", "/broadcast/clip", {{"seconds", 30}}, [](DS& d) { return statusOfJson(d.clip()); }},
      {"vodDelete", "/broadcast/vod/delete", {{"id", "v1"}}, [](DS& d) { return d.vodDelete("v1"); }},
  };
}

}  // namespace

// Eleven operations times five statuses make 55 exchanges. An error status has to come back as a
// plain value, since a throw would end the test.
TEST_F(BroadcastDataTest, EveryPostSendsItsBodyAndHandsBackEveryStatus) {
  for (const BroadcastPost& op : broadcastPosts()) {
    for (int status : {200, 403, 404, 409, 503}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(op.name).arg(status).toStdString());
      // Without this, last() could find the request of the previous status and hide one that was
      // not sent.
      service.clearLog();
      service.on("POST", op.path, FakeReply::json(QJsonObject{{"error", "x"}}, status));
      EXPECT_EQ(await(op.run(*api())), status);
      const auto sent = service.last("POST", op.path);
      ASSERT_TRUE(sent);
      EXPECT_EQ(sent->jsonObject(), op.sent);
      EXPECT_EQ(sent->header("authorization"), "Bearer tok");
    }
  }
}

// Runs on the test clock, so the 30 second limit passes without real waiting.
TEST_F(BroadcastDataTest, APostThatTimesOutGives408) {
  for (const BroadcastPost& op : broadcastPosts()) {
    SCOPED_TRACE(op.name);
    std::optional<int> got;
    service.on("POST", op.path, FakeReply::held());
    auto task = launch([&]() -> QCoro::Task<> { got = co_await op.run(*api()); });
    // The request must have arrived before the clock moves; advancing earlier could pass the
    // deadline before the call had started its timer.
    ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    clock->advance(30'000);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 408);
    // Lets go of the held request so that the next operation again waits for a count of exactly
    // one.
    service.releaseHeld(FakeReply::dropped());
  }
}

// One reply is served to both a POST and a GET, to show that the two paths treat a body alike: the
// 502 with plain text keeps its status and gives an empty map, and so does a list sent with 200.
TEST_F(BroadcastDataTest, ABodyThatIsNoObjectIsAnEmptyMapWithTheRealStatus) {
  struct Case {
    const char* name;
    FakeReply reply;
    int status;
  };
  const QList<Case> cases = {
      {"list", FakeReply::raw("[]", 200, "application/json"), 200},
      {"plain text", FakeReply::raw("down for maintenance", 502), 502},
      {"object", FakeReply::json(QJsonObject{{"hlsUrl", "h"}}), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/broadcast/cdn", c.reply);
    service.on("GET", "/broadcast/live", c.reply);
    const PostJsonResult posted = await(api()->cdn(false));
    const PostJsonResult got = await(api()->liveList("g1"));
    EXPECT_EQ(posted.status, c.status);
    EXPECT_EQ(got.status, c.status);
    // The expectation follows from the first byte of the body: only the hlsUrl case starts with a
    // brace, so only there must the map hold something.
    const bool object = c.reply.body.startsWith('{');
    EXPECT_EQ(posted.json.isEmpty(), !object);
    EXPECT_EQ(got.json.isEmpty(), !object);
  }
}

TEST_F(BroadcastDataTest, ListsSendTheirQueryAndAnUnreachableServiceReadsAsNothing) {
  service.on("GET", "/broadcast/live", FakeReply::json(QJsonObject{{"broadcasts", QJsonArray{}}}));
  service.on("GET", "/broadcast/vods", FakeReply::json(QJsonObject{{"vods", QJsonArray{}}}));
  // The space and the ampersand need escaping: a bare ampersand would end the value at "g 1" and
  // start another parameter. The recorded query is fully decoded to compare it with the original.
  EXPECT_EQ(await(api()->liveList("g 1&x")).status, 200);
  EXPECT_EQ(service.last("GET", "/broadcast/live")->query.queryItemValue("guildId", QUrl::FullyDecoded), "g 1&x");
  EXPECT_EQ(await(api()->vods("ali/veli")).status, 200);
  EXPECT_EQ(service.last("GET", "/broadcast/vods")->query.queryItemValue("streamer", QUrl::FullyDecoded), "ali/veli");

  // Held past the time-out, and nobody listening at all.
  service.on("GET", "/broadcast/live", FakeReply::held());
  std::optional<PostJsonResult> timedOut;
  auto task = launch([&]() -> QCoro::Task<> { timedOut = co_await api()->liveList("g1"); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  clock->advance(30'000);
  ASSERT_TRUE(spinUntil([&] { return timedOut.has_value(); }));
  // A list read reports a time-out as 0, whereas the posts above report 408.
  EXPECT_EQ(timedOut->status, 0);
  EXPECT_TRUE(timedOut->json.isEmpty());

  // A second data source with a client of its own, aimed at an address that refuses connections;
  // the container's one stays on the running service.
  BroadcastRemoteDataSource refused(clientFor(refusedUrl()));
  const PostJsonResult gone = await(refused.vods("ali"));
  EXPECT_EQ(gone.status, 0);
  EXPECT_TRUE(gone.json.isEmpty());
}

TEST(BroadcastRecords, ListEntriesReadLenientlyAndAWrongNumberFailsTheList) {
  // Three entries give two records: the number 42 is read as the text "42", 3.9 viewers are cut to
  // 3, the bare string is skipped, and a missing or null title becomes empty. Absent numbers
  // become 0.
  const QJsonObject reply{{"broadcasts", QJsonArray{QJsonObject{{"streamer", 42}, {"viewers", 3.9}}, "plain",
                                                    QJsonObject{{"streamer", "b"}, {"title", QJsonValue::Null},
                                                                {"startedAt", 1000}}}}};
  const QList<LiveBroadcast> got = readLiveBroadcasts(reply);
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0], (LiveBroadcast{"42", "", 3, 0}));
  EXPECT_EQ(got[1], (LiveBroadcast{"b", "", 0, 1000}));
  EXPECT_TRUE(readLiveBroadcasts(QJsonObject{}).isEmpty());
  EXPECT_TRUE(readLiveBroadcasts(QJsonObject{{"broadcasts", QJsonValue::Null}}).isEmpty());

  // Leniency ends at a number field holding another type: "3" as text is not converted, and the
  // throw loses the whole list, not just that entry. A list field that is present but not an array
  // throws too, unlike a null one.
  const QList<QJsonObject> failing = {
      {{"broadcasts", QJsonArray{QJsonObject{{"viewers", "3"}}}}},
      {{"broadcasts", "not a list"}},
  };
  for (const QJsonObject& f : failing) EXPECT_THROW(readLiveBroadcasts(f), JsonTypeError);
  EXPECT_THROW(readVods(QJsonObject{{"vods", QJsonArray{QJsonObject{{"endedAt", true}}}}}), JsonTypeError);

  // The same conversions for recordings: id 7 becomes "7" and endedAt 2.5 is cut to 2.
  const QList<Vod> vods = readVods(QJsonObject{
      {"vods", QJsonArray{QJsonObject{{"id", 7}, {"title", "t"}, {"startedAt", 1}, {"endedAt", 2.5}, {"url", "u"}}}}});
  ASSERT_EQ(vods.size(), 1);
  EXPECT_EQ(vods[0], (Vod{"7", "t", 1, 2, "u"}));
}

TEST(BroadcastRecords, EqualityHashAndTextForm) {
  const LiveBroadcast a{"ali", "t", 5, 10};
  const LiveBroadcast b{"ali", "t", 5, 10};
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  // withViewers returns a changed copy, and the viewer count takes part in equality.
  EXPECT_NE(a, a.withViewers(6));
  EXPECT_EQ(a.withViewers(6).viewers, 6);
  EXPECT_EQ(a.toString(), "LiveBroadcast(streamer: ali, title: t, viewers: 5, startedAt: 10)");
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ((Vod{"1", "t", 2, 3, "u"}).toString(), "Vod(id: 1, title: t, startedAt: 2, endedAt: 3, url: u)");
  EXPECT_EQ((StreamChatMsg{"ali", "selam"}).toString(), "StreamChatMsg(username: ali, text: selam)");
  // The user names match, so the hash has to take in the text as well.
  EXPECT_NE(qHash(StreamChatMsg{"a", "b"}), qHash(StreamChatMsg{"a", "c"}));
}

// Providers are compared by address, so the same argument must give the very same provider object,
// not merely an equal one.
TEST_F(BroadcastDataTest, OneListPerGuildAndPerStreamer) {
  service.on("GET", "/broadcast/live", FakeReply::json(QJsonObject{{"broadcasts", QJsonArray{}}}));
  service.on("GET", "/broadcast/vods", FakeReply::json(QJsonObject{{"vods", QJsonArray{}}}));
  EXPECT_EQ(&liveBroadcastsProvider("g1"), &liveBroadcastsProvider("g1"));
  EXPECT_NE(&liveBroadcastsProvider("g1"), &liveBroadcastsProvider("g2"));
  EXPECT_EQ(container->read(liveBroadcastsProvider("g1")), container->read(liveBroadcastsProvider("g1")));
  // Both guilds are answered with the same empty list, so the difference can't come from what the
  // service sent.
  EXPECT_NE(container->read(liveBroadcastsProvider("g1")), container->read(liveBroadcastsProvider("g2")));
  EXPECT_EQ(liveBroadcastsProvider("g1").name(), "liveBroadcastsProvider(g1)");
  EXPECT_EQ(vodsProvider("ali").name(), "vodsProvider(ali)");
  EXPECT_EQ(liveBroadcastsProvider.name(), "liveBroadcastsProvider") << "the family's own text form";
  EXPECT_EQ(vodsProvider.name(), "vodsProvider");
  EXPECT_EQ(&vodsProvider("ali"), &vodsProvider("ali"));
}
