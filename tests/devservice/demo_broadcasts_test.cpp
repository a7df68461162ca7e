// Live broadcasts through the stand-in: a start shows in the guild's live
// list and reaches the other member over the gateway, watching counts a
// viewer, chat goes round, and a stop ends it for everyone and leaves the
// saved recording; behind the CDN, clip and recording addresses there is
// real HLS video.
#include "demo_data.h"
#include "demo_world.h"
#include "devservice/demo_client.h"
#include "support/test_async.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using tavrune::testing::FakeService;

class DemoBroadcastsTest : public ::testing::Test {
 protected:
  // The accounts and their tokens are installed before the gateways connect with them. Both have
  // to be ready before a test posts, since the tests wait for pushed events on these connections.
  void SetUp() override {
    installDemoData(service, first);
    firstGateway = std::make_unique<DemoGatewayClient>(service, first.token);
    secondGateway = std::make_unique<DemoGatewayClient>(service, second.token);
    ASSERT_TRUE(firstGateway->ready() && secondGateway->ready());
  }

  // Lists the streamers the service reports live in one guild, in the order of its reply. A reply
  // without a "broadcasts" array gives an empty list.
  QStringList liveIn(DemoHttp& http, const QString& guild) {
    QUrlQuery q;
    q.addQueryItem("guildId", guild);
    QStringList names;
    for (const QJsonValue& b : http.get("/broadcast/live", q).object().value("broadcasts").toArray()) {
      names.append(b.toObject().value("streamer").toString());
    }
    return names;
  }
  // Builds a filter for waitFor. The name is captured by value, so the filter can outlive the
  // argument, and case is ignored because the service may hand a streamer's name back in lower
  // case, as it does with the broadcastId.
  static auto from(const QString& streamer) {
    return [streamer](const QJsonObject& e) {
      return e.value("d").toObject().value("streamer").toString().compare(streamer, Qt::CaseInsensitive) == 0;
    };
  }

  // A plain GET of an address the service handed out.
  std::pair<int, QByteArray> fetch(const QUrl& url) {
    // The manager leaves a finished reply to its caller to delete, so the unique_ptr owns it here.
    std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(url)));
    // The reply arrives through the event loop, which has to run meanwhile. A request that got no
    // answer has no status attribute, so toInt gives 0 and matches none of the statuses the tests
    // expect.
    tavrune::testing::spinUntil([&] { return reply->isFinished(); }, 20000);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }
  // Every segment a playlist names is MPEG-TS (sync byte every 188 bytes);
  // answers how many there were.
  int playableSegments(const QString& playlistUrl) {
    const auto [status, playlist] = fetch(QUrl(playlistUrl));
    // -1 marks a broken playlist or segment, and 0 a valid playlist that names no segments.
    // Callers ask for at least one, so both fail them.
    if (status != 200 || !playlist.startsWith("#EXTM3U")) return -1;
    int count = 0;
    for (const QByteArray& line : playlist.split('\n')) {
      // Lines that start with # are tags or comments of the playlist format, and a closing newline
      // leaves an empty last piece after the split. What remains are segment addresses.
      if (line.isEmpty() || line.startsWith('#')) continue;
      // Segment names may be relative, so they are resolved against the playlist's own address:
      // "segment.ts?n=3" replaces the last part of its path, while an absolute address stays as it
      // is.
      const auto [segmentStatus, bytes] = fetch(QUrl(playlistUrl).resolved(QUrl(QString::fromLatin1(line))));
      // The size test comes first so that index 188 is in range: 2 * 188 = 376 bytes hold two
      // whole packets. Looking at the start of both tells a packet stream from data that merely
      // begins with 0x47.
      if (segmentStatus != 200 || bytes.size() < 2 * 188 || bytes[0] != 0x47 || bytes[188] != 0x47) return -1;
      ++count;
    }
    return count;
  }

  QNetworkAccessManager net;
  // Declaration order matters: the second account is derived from the first, and the HTTP clients
  // need the service and the tokens. The gateways come last, so they are destroyed first, while
  // the service they are connected to still exists.
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
  // Held by pointer because they can connect only once SetUp has installed the accounts, and so
  // that a test can drop a connection and open a new one.
  std::unique_ptr<DemoGatewayClient> firstGateway;
  std::unique_ptr<DemoGatewayClient> secondGateway;
};

}  // namespace

TEST_F(DemoBroadcastsTest, TheDemoBroadcastIsLiveWithItsCdnOn) {
  EXPECT_EQ(liveIn(secondHttp, "g-demo"), QStringList{"ayse"});
  // The capital letter is deliberate: the list says "ayse", and the watch route has to find the
  // same streamer whatever the case.
  const auto watched = secondHttp.post("/broadcast/watch", QJsonObject{{"streamer", "Ayse"}});
  ASSERT_EQ(watched.status, 200);
  EXPECT_FALSE(watched.object().value("hlsUrl").toString().isEmpty());
  EXPECT_TRUE(watched.object().value("url").toString().startsWith("loopback://"));
  EXPECT_EQ(secondHttp.post("/broadcast/watch", QJsonObject{{"streamer", "nobody"}}).status, 404);
}

// One broadcast carried through its whole life. Each step builds on the state the one before left,
// so the order of the requests can't be changed freely.
TEST_F(DemoBroadcastsTest, AStartIsSeenWatchedChattedAndStopped) {
  const auto started = firstHttp.post("/broadcast/start", QJsonObject{{"title", "Akşam"}, {"guildId", "g-demo"}});
  ASSERT_EQ(started.status, 200);
  EXPECT_EQ(started.object().value("broadcastId").toString(), first.username.toLower());
  EXPECT_FALSE(started.object().value("token").toString().isEmpty());
  ASSERT_TRUE(secondGateway->waitFor("BROADCAST_START", from(first.username)));
  EXPECT_TRUE(liveIn(secondHttp, "g-demo").contains(first.username));
  // The refused start must leave the running broadcast alone, because the watch that follows still
  // expects to find it.
  EXPECT_EQ(firstHttp.post("/broadcast/start", QJsonObject{{"guildId", "g-nowhere"}}).status, 403);

  ASSERT_EQ(secondHttp.post("/broadcast/watch", QJsonObject{{"streamer", first.username}}).status, 200);
  // Filters on the count as well as the streamer, so an update that reports another number of
  // viewers does not end the wait.
  const auto update = firstGateway->waitFor("BROADCAST_UPDATE", [&](const QJsonObject& e) {
    return from(first.username)(e) && e.value("d").toObject().value("viewers").toInt() == 1;
  });
  EXPECT_TRUE(update);

  ASSERT_EQ(secondHttp.post("/broadcast/chat", QJsonObject{{"streamer", first.username}, {"text", "selam"}}).status, 200);
  const auto chat = firstGateway->waitFor("BROADCAST_CHAT", from(first.username));
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->value("d").toObject().value("username").toString(), second.username);
  EXPECT_TRUE(secondGateway->waitFor("BROADCAST_CHAT", from(first.username))) << "the sender sees it come back";

  // A clip is cut from the CDN output, so it is a conflict until the CDN is on. The same request
  // succeeds a few lines down.
  EXPECT_EQ(firstHttp.post("/broadcast/clip", QJsonObject{{"seconds", 30}}).status, 409) << "no CDN yet";
  // Asking to save is what the recording checks at the end rely on.
  const auto cdn = firstHttp.post("/broadcast/cdn", QJsonObject{{"save", true}});
  ASSERT_EQ(cdn.status, 200);
  EXPECT_TRUE(cdn.object().value("saving").toBool());
  EXPECT_EQ(firstHttp.post("/broadcast/clip", QJsonObject{{"seconds", 30}}).status, 200);
  EXPECT_EQ(firstHttp.post("/broadcast/heartbeat", QJsonObject{}).object().value("ok").toBool(), true);

  ASSERT_EQ(firstHttp.post("/broadcast/stop", QJsonObject{}).status, 200);
  EXPECT_TRUE(secondGateway->waitFor("BROADCAST_STOP", from(first.username)));
  EXPECT_FALSE(liveIn(secondHttp, "g-demo").contains(first.username));
  EXPECT_FALSE(secondHttp.post("/broadcast/watch/heartbeat", QJsonObject{{"streamer", first.username}})
                   .object()
                   .value("ok")
                   .toBool());
  // The default of true makes a reply without an "ok" field fail here, where a plain toBool()
  // would read it as false and pass.
  EXPECT_EQ(firstHttp.post("/broadcast/heartbeat", QJsonObject{}).object().value("ok").toBool(true), false);

  QUrlQuery q;
  q.addQueryItem("streamer", first.username);
  const QJsonArray vods = secondHttp.get("/broadcast/vods", q).object().value("vods").toArray();
  // Has to be fatal, since the next line reads the first entry.
  ASSERT_EQ(vods.size(), 1) << "the saved output became a recording";
  const QString id = vods[0].toObject().value("id").toString();
  // The refused delete comes before the owner's, whose 200 then shows that the recording was still
  // there.
  EXPECT_EQ(secondHttp.post("/broadcast/vod/delete", QJsonObject{{"id", id}}).status, 403) << "not theirs";
  EXPECT_EQ(firstHttp.post("/broadcast/vod/delete", QJsonObject{{"id", id}}).status, 200);
  EXPECT_TRUE(firstHttp.get("/broadcast/vods", q).object().value("vods").toArray().isEmpty());
}

// Follows each kind of address down to its segments: the demo broadcast's live output, its
// recording, then an own broadcast's output, clip and recording.
TEST_F(DemoBroadcastsTest, TheCdnClipsAndRecordingsServeRealVideo) {
  const auto watched = secondHttp.post("/broadcast/watch", QJsonObject{{"streamer", "ayse"}});
  const QString live = watched.object().value("hlsUrl").toString();
  EXPECT_GE(playableSegments(live), 1);
  EXPECT_FALSE(fetch(QUrl(live)).second.contains("#EXT-X-ENDLIST")) << "a live playlist goes on";
  // The segment number comes from the address, so text that is not a number and a number past the
  // available segments both have to end in 404.
  EXPECT_EQ(fetch(QUrl(live).resolved(QUrl("segment.ts?n=../../etc"))).first, 404);
  EXPECT_EQ(fetch(QUrl(live).resolved(QUrl("segment.ts?n=999999"))).first, 404);

  QUrlQuery q;
  q.addQueryItem("streamer", "ayse");
  const QString demoVod = secondHttp.get("/broadcast/vods", q).object().value("vods").toArray()[0]
                              .toObject().value("url").toString();
  EXPECT_GE(playableSegments(demoVod), 3);
  // The end tag is what tells a player that a recording is complete. The live playlist above must
  // lack it, or players would stop asking for more.
  EXPECT_TRUE(fetch(QUrl(demoVod)).second.contains("#EXT-X-ENDLIST"));

  ASSERT_EQ(firstHttp.post("/broadcast/start", QJsonObject{{"guildId", "g-demo"}}).status, 200);
  const QString own = firstHttp.post("/broadcast/cdn", QJsonObject{{"save", true}}).object().value("hlsUrl").toString();
  EXPECT_GE(playableSegments(own), 1);
  const QString clip = firstHttp.post("/broadcast/clip", QJsonObject{{"seconds", 30}}).object().value("url").toString();
  EXPECT_GE(playableSegments(clip), 1);
  ASSERT_EQ(firstHttp.post("/broadcast/stop", QJsonObject{}).status, 200);
  // The recording read below therefore has an address of its own, as it still plays after this one
  // has gone.
  EXPECT_EQ(fetch(QUrl(own)).first, 404) << "the ended broadcast's output is gone";
  // addQueryItem appends, so without a fresh query the request would carry both "ayse" and the
  // first account as streamer.
  q = QUrlQuery();
  q.addQueryItem("streamer", first.username);
  const QString recording = firstHttp.get("/broadcast/vods", q).object().value("vods").toArray()[0]
                                .toObject().value("url").toString();
  EXPECT_GE(playableSegments(recording), 1);
}

// Asks for two kinds of ingest in a row without a stop between them. The second request switches
// the running broadcast, so the key changes but the live list still holds the streamer once.
TEST_F(DemoBroadcastsTest, AnEncoderBroadcastHandsOutItsOwnKey) {
  const auto rtmp = firstHttp.post("/broadcast/obs", QJsonObject{{"guildId", "g-demo"}, {"inputType", "rtmp"}});
  ASSERT_EQ(rtmp.status, 200);
  const QString key = rtmp.object().value("streamKey").toString();
  EXPECT_FALSE(key.isEmpty());
  EXPECT_TRUE(rtmp.object().value("rtmpUrl").toString().startsWith("rtmp://"));
  const auto whip = firstHttp.post("/broadcast/obs", QJsonObject{{"guildId", "g-demo"}, {"inputType", "whip"}});
  EXPECT_EQ(whip.object().value("inputType").toString(), "whip");
  EXPECT_NE(whip.object().value("streamKey").toString(), key) << "a switch hands out a new key";
  EXPECT_EQ(liveIn(secondHttp, "g-demo").count(first.username), 1);
}

// Replacing the ingest ended the broadcast for everyone: a stop went out and
// the viewers' watch was over.
TEST_F(DemoBroadcastsTest, SwitchingTheIngestKeepsTheBroadcastAndItsViewers) {
  ASSERT_EQ(firstHttp.post("/broadcast/obs", QJsonObject{{"guildId", "g-demo"}, {"inputType", "rtmp"}}).status, 200);
  ASSERT_TRUE(secondGateway->waitFor("BROADCAST_START", from(first.username)));
  ASSERT_EQ(secondHttp.post("/broadcast/watch", QJsonObject{{"streamer", first.username}}).status, 200);
  // Turned on so that the broadcast has an output address before the switch. The empty hlsUrl
  // checked later would prove nothing otherwise.
  ASSERT_EQ(firstHttp.post("/broadcast/cdn", QJsonObject{{"save", false}}).status, 200);
  // The steps above pushed a start and updates of their own. Dropping them lets the checks below
  // speak of the switch alone.
  firstGateway->clear();
  secondGateway->clear();
  const auto whip = firstHttp.post("/broadcast/obs", QJsonObject{{"guildId", "g-demo"}, {"inputType", "whip"}});
  ASSERT_EQ(whip.status, 200);
  // The update of the switch comes after anything the switch pushed.
  const auto update = secondGateway->waitFor("BROADCAST_UPDATE", from(first.username));
  ASSERT_TRUE(update);
  EXPECT_EQ(update->value("d").toObject().value("viewers").toInt(), 1) << "the viewer stays";
  EXPECT_TRUE(update->value("d").toObject().value("hlsUrl").toString().isEmpty()) << "the old ingest's CDN output ends";
  EXPECT_TRUE(secondGateway->eventsOfType("BROADCAST_STOP").isEmpty());
  EXPECT_TRUE(secondGateway->eventsOfType("BROADCAST_START").isEmpty());
  EXPECT_TRUE(firstGateway->eventsOfType("BROADCAST_ENDED").isEmpty());
  EXPECT_TRUE(secondHttp.post("/broadcast/watch/heartbeat", QJsonObject{{"streamer", first.username}})
                  .object()
                  .value("ok")
                  .toBool());
  EXPECT_EQ(liveIn(secondHttp, "g-demo").count(first.username), 1);

  // An in-app start still replaces an encoder broadcast as a new one.
  ASSERT_EQ(firstHttp.post("/broadcast/start", QJsonObject{{"guildId", "g-demo"}}).status, 200);
  EXPECT_TRUE(secondGateway->waitFor("BROADCAST_STOP", from(first.username)));
}

// Counts only grew: a viewer who went to another broadcast or went live
// still counted where they had been.
TEST_F(DemoBroadcastsTest, AViewerCountsOnlyWhereTheyWatch) {
  // Reads one streamer's count from the live list. -1 stands for a streamer who is not listed,
  // which keeps that apart from a broadcast with 0 viewers.
  const auto viewersOf = [&](const QString& streamer) {
    QUrlQuery q;
    q.addQueryItem("guildId", "g-demo");
    for (const QJsonValue& b : firstHttp.get("/broadcast/live", q).object().value("broadcasts").toArray()) {
      if (b.toObject().value("streamer").toString() == streamer) return b.toObject().value("viewers").toInt();
    }
    return -1;
  };
  ASSERT_EQ(firstHttp.post("/broadcast/start", QJsonObject{{"guildId", "g-demo"}}).status, 200);
  ASSERT_EQ(secondHttp.post("/broadcast/watch", QJsonObject{{"streamer", "ayse"}}).status, 200);
  EXPECT_EQ(viewersOf("ayse"), 1);
  // No leave is sent first. The watch itself moves the viewer, taking "ayse" from 1 to 0 and the
  // first account from 0 to 1.
  ASSERT_EQ(secondHttp.post("/broadcast/watch", QJsonObject{{"streamer", first.username}}).status, 200);
  EXPECT_EQ(viewersOf("ayse"), 0) << "watching another broadcast leaves the first";
  EXPECT_EQ(viewersOf(first.username), 1);
  EXPECT_TRUE(firstGateway->waitFor("BROADCAST_UPDATE", [](const QJsonObject& e) {
    return e.value("d").toObject().value("streamer").toString() == "ayse" && e.value("d").toObject().value("viewers").toInt() == 0;
  }));
  ASSERT_EQ(secondHttp.post("/broadcast/obs", QJsonObject{{"guildId", "g-demo"}}).status, 200);
  EXPECT_EQ(viewersOf(first.username), 0) << "going live leaves what one watched";
}

// A viewer whose client is gone (its last connection closed, without a
// word from the room) is no longer counted, in the room or on the CDN.
TEST_F(DemoBroadcastsTest, AViewerWithNoConnectionLeftIsNotCounted) {
  const auto viewers = [](int count) {
    return [count](const QJsonObject& e) { return e.value("d").toObject().value("viewers").toInt() == count; };
  };
  ASSERT_EQ(firstHttp.post("/broadcast/start", QJsonObject{{"guildId", "g-demo"}}).status, 200);
  // Both passes use the same live broadcast, so the count has to be back at 0 after the first for
  // the second to see it rise to 1 again.
  for (const bool cdn : {false, true}) {
    SCOPED_TRACE(cdn ? "cdn" : "room");
    // In the first pass this replaces the connection from SetUp, which closes once the new one is
    // assigned. In the second it restores the one dropped at the end of the first.
    secondGateway = std::make_unique<DemoGatewayClient>(service, second.token);
    ASSERT_TRUE(secondGateway->ready());
    ASSERT_EQ(secondHttp.post("/broadcast/watch", QJsonObject{{"streamer", first.username}}).status, 200);
    // The watch heartbeat is the only step that sets the cdn pass apart from the room pass.
    if (cdn) secondHttp.post("/broadcast/watch/heartbeat", QJsonObject{{"streamer", first.username}});
    ASSERT_TRUE(firstGateway->waitFor("BROADCAST_UPDATE", viewers(1)));
    // Forgets earlier updates, so the count of 0 awaited below can only come from the closed
    // connection.
    firstGateway->clear();
    secondGateway.reset();
    EXPECT_TRUE(firstGateway->waitFor("BROADCAST_UPDATE", viewers(0))) << "the gone viewer still counts";
  }
}

// The CDN's refusals, so that a client's branches for them can be tried.
TEST_F(DemoBroadcastsTest, TheCdnRefusesWhenItIsOffOrKeptForPremium) {
  ASSERT_EQ(firstHttp.post("/broadcast/start", QJsonObject{{"guildId", "g-demo"}}).status, 200);
  qputenv("TAVRUNE_BROADCAST_CDN", "off");
  EXPECT_EQ(firstHttp.post("/broadcast/cdn", QJsonObject{{"save", false}}).status, 503);
  EXPECT_EQ(firstHttp.post("/broadcast/clip", QJsonObject{{"seconds", 30}}).status, 503);
  // Cleared before the next case, so that the 403 below comes from the premium rule and not from a
  // CDN that is off.
  qunsetenv("TAVRUNE_BROADCAST_CDN");
  qputenv("TAVRUNE_BROADCAST_CDN_PREMIUM", "1");
  const auto refused = firstHttp.post("/broadcast/cdn", QJsonObject{{"save", false}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.object().value("error").toString(), "premium_required");
  DemoWorld::of(service).userNamed(first.username)->premium = true;
  EXPECT_EQ(firstHttp.post("/broadcast/cdn", QJsonObject{{"save", false}}).status, 200);
  // The environment belongs to the whole process, so a variable left set would reach the tests
  // that run after this one.
  qunsetenv("TAVRUNE_BROADCAST_CDN_PREMIUM");
}

}  // namespace tavrune::devservice
