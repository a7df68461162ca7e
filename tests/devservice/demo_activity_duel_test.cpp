// Two demo accounts in one voice channel: the game activity reaches both and
// only its host stops it; in a match room the two seated players agree a
// rated duel that neither can withdraw once agreed.
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_games.h"
#include "demo_voice_rooms.h"
#include "devservice/demo_client.h"
#include "support/api_base.h"
#include "support/sample_nim.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using devservice_tests::DemoReply;
using testing::FakeService;
using testing::spinUntil;

QUrlQuery activityQuery(const char* key, const QString& value) {
  QUrlQuery q;
  q.addQueryItem(QLatin1String(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
  return q;
}

const QString kDuelRoom = QStringLiteral("mm:abc");

class DemoActivityDuelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installDemoData(service, first);
    firstGateway = std::make_unique<DemoGatewayClient>(service, first.token);
    secondGateway = std::make_unique<DemoGatewayClient>(service, second.token);
    outsiderGateway = std::make_unique<DemoGatewayClient>(service, QStringLiteral("demo2fa-session-token"));
    ASSERT_TRUE(firstGateway->ready() && secondGateway->ready() && outsiderGateway->ready());
    ASSERT_EQ(firstHttp.get("/livekit/token", activityQuery("channel", "c-lounge")).status, 200);
    ASSERT_EQ(secondHttp.get("/livekit/token", activityQuery("channel", "c-lounge")).status, 200);
  }

  DemoReply start(DemoHttp& http, const QString& key, const QString& channel = "c-lounge") {
    return http.post("/voice/activity/start", QJsonObject{{"channel", channel}, {"type", "game"}, {"gameKey", key}});
  }

  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
  DemoHttp outsiderHttp{service, QStringLiteral("demo2fa-session-token")};
  std::unique_ptr<DemoGatewayClient> firstGateway;
  std::unique_ptr<DemoGatewayClient> secondGateway;
  std::unique_ptr<DemoGatewayClient> outsiderGateway;
};

TEST_F(DemoActivityDuelTest, OneActivityAtATimeReachesTheChannelAndOnlyItsHostStopsIt) {
  ASSERT_EQ(start(firstHttp, "chess#17").status, 200);
  for (DemoGatewayClient* gateway : {firstGateway.get(), secondGateway.get()}) {
    const auto started = gateway->waitFor("ACTIVITY");
    ASSERT_TRUE(started);
    EXPECT_EQ(started->value("c").toString(), "c-lounge");
    const QJsonObject d = started->value("d").toObject();
    EXPECT_EQ(d.value("action").toString(), "start");
    EXPECT_EQ(d.value("type").toString(), "game");
    EXPECT_EQ(d.value("gameKey").toString(), "chess#17");
    EXPECT_EQ(d.value("host").toString(), first.username);
  }
  const QJsonObject shown = secondHttp.get("/voice/activity", activityQuery("channel", "c-lounge")).object();
  EXPECT_EQ(shown.value("activity").toObject().value("gameKey").toString(), "chess#17");
  EXPECT_EQ(start(secondHttp, "connect4#18").status, 409);
  EXPECT_EQ(firstHttp.post("/voice/activity/start", QJsonObject{{"channel", "c-lounge"}, {"url", "https://v"}}).status, 409)
      << "a video waits for the game to end";

  EXPECT_EQ(secondHttp.post("/voice/activity/stop", QJsonObject{{"channel", "c-lounge"}}).status, 403);
  EXPECT_EQ(firstHttp.post("/voice/activity/stop", QJsonObject{{"channel", "c-open-voice"}}).status, 404);
  ASSERT_EQ(firstHttp.post("/voice/activity/stop", QJsonObject{{"channel", "c-lounge"}}).status, 200);
  const auto stopped = secondGateway->waitFor("ACTIVITY", [](const QJsonObject& e) {
    return e.value("d").toObject().value("action").toString() == QLatin1String("stop");
  });
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->value("d").toObject().value("channel").toString(), "c-lounge");
  EXPECT_TRUE(outsiderGateway->eventsOfType("ACTIVITY").isEmpty()) << "not in the voice channel";
  EXPECT_TRUE(secondHttp.get("/voice/activity", activityQuery("channel", "c-lounge")).object().value("activity").isNull());

  // Whoever left the channel hears of the next one no more.
  ASSERT_EQ(secondHttp.post("/voice/leave", QJsonObject{{"channel", "c-lounge"}}).status, 200);
  secondGateway->clear();
  ASSERT_EQ(start(secondHttp, "tictactoe#19").status, 200) << "a stopped activity frees the channel";
  ASSERT_TRUE(firstGateway->waitFor("ACTIVITY", [](const QJsonObject& e) {
    return e.value("d").toObject().value("gameKey").toString() == QLatin1String("tictactoe#19");
  }));
  EXPECT_TRUE(secondGateway->waitFor("ACTIVITY")) << "the starter hears of its own activity";
}

class DemoDuelTest : public DemoActivityDuelTest {
 protected:
  void SetUp() override {
    DemoActivityDuelTest::SetUp();
    testing::pointApiAt(service.baseUrl());
    DemoGameRooms::of(service).host(QString::fromLatin1(testing::kSampleGameKey), [](const testing::GameRoomEnv& env) {
      return std::make_unique<testing::SampleNimRules>(env);
    });
    ASSERT_EQ(start(firstHttp, "global:sample:" + kDuelRoom).status, 200);
    a = std::make_unique<testing::SampleNimController>(kDuelRoom, [t = first.token]() -> std::optional<QString> { return t; });
    b = std::make_unique<testing::SampleNimController>(kDuelRoom, [t = second.token]() -> std::optional<QString> { return t; });
    a->start();
    b->start();
    ASSERT_TRUE(spinUntil([&] { return a->state().joined.size() == 2; }));
    a->challenge(second.username);
    ASSERT_TRUE(spinUntil([&] { return b->state().chTo == second.username; }));
    b->accept();
    ASSERT_TRUE(spinUntil([&] { return a->state().players.size() == 2; }));
    firstGateway->clear();
    secondGateway->clear();
  }
  void TearDown() override { ServerConfig::setAddresses(ServiceAddresses::defaults()); }

  DemoReply propose(DemoHttp& http, int stake = 10, const QString& room = kDuelRoom) {
    return http.post("/rduel/propose", QJsonObject{{"room", room}, {"game", "sample"}, {"stake", stake}});
  }
  static std::function<bool(const QJsonObject&)> duelStatus(const char* status) {
    return [status](const QJsonObject& e) {
      return e.value("d").toObject().value("duel").toObject().value("status").toString() == QLatin1String(status);
    };
  }

  ScopedVirtualClock clock;
  std::unique_ptr<testing::SampleNimController> a;
  std::unique_ptr<testing::SampleNimController> b;
};

TEST_F(DemoDuelTest, TheSeatedPlayersAgreeADuelThatCannotBeWithdrawnOnceAgreed) {
  EXPECT_EQ(propose(outsiderHttp).status, 403) << "a watcher";
  EXPECT_EQ(propose(firstHttp, 0).status, 400);
  EXPECT_EQ(propose(firstHttp, 10, "c-lounge").status, 400) << "not a match room";
  const DemoReply offered = propose(firstHttp, 25);
  ASSERT_EQ(offered.status, 200);
  EXPECT_EQ(offered.object().value("duel").toObject().value("opponent").toString(), second.username);
  for (DemoGatewayClient* gateway : {firstGateway.get(), secondGateway.get()}) {
    const auto event = gateway->waitFor("RDUEL_UPDATE", duelStatus("proposed"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->value("d").toObject().value("room").toString(), kDuelRoom);
    EXPECT_EQ(event->value("d").toObject().value("duel").toObject().value("stake").toInt(), 25);
  }
  EXPECT_EQ(propose(secondHttp).status, 409) << "one duel per room";
  EXPECT_EQ(firstHttp.post("/rduel/accept", QJsonObject{{"room", kDuelRoom}}).status, 403) << "the proposer";
  const DemoReply agreed = secondHttp.post("/rduel/accept", QJsonObject{{"room", kDuelRoom}});
  ASSERT_EQ(agreed.status, 200);
  EXPECT_EQ(agreed.object().value("duel").toObject().value("status").toString(), "agreed");
  ASSERT_TRUE(firstGateway->waitFor("RDUEL_UPDATE", duelStatus("agreed")));

  EXPECT_EQ(firstHttp.post("/rduel/cancel", QJsonObject{{"room", kDuelRoom}}).status, 409);
  EXPECT_EQ(secondHttp.post("/rduel/cancel", QJsonObject{{"room", kDuelRoom}}).status, 409);
  const QJsonObject held = secondHttp.get("/rduel", activityQuery("room", kDuelRoom)).object();
  EXPECT_EQ(held.value("duel").toObject().value("status").toString(), "agreed") << "the room id holds a colon";
  EXPECT_TRUE(outsiderGateway->eventsOfType("RDUEL_UPDATE").isEmpty());
}

TEST_F(DemoDuelTest, AWithdrawnOfferClearsTheDuelOfBothPlayers) {
  ASSERT_EQ(propose(secondHttp).status, 200);
  ASSERT_TRUE(firstGateway->waitFor("RDUEL_UPDATE", duelStatus("proposed")));
  EXPECT_EQ(outsiderHttp.post("/rduel/cancel", QJsonObject{{"room", kDuelRoom}}).status, 403);
  ASSERT_EQ(firstHttp.post("/rduel/cancel", QJsonObject{{"room", kDuelRoom}}).status, 200) << "the opponent declines";
  for (DemoGatewayClient* gateway : {firstGateway.get(), secondGateway.get()}) {
    ASSERT_TRUE(gateway->waitFor("RDUEL_UPDATE", [](const QJsonObject& e) {
      return e.value("d").toObject().contains("duel") && e.value("d").toObject().value("duel").isNull();
    }));
  }
  EXPECT_TRUE(firstHttp.get("/rduel", activityQuery("room", kDuelRoom)).object().value("duel").isNull());
  EXPECT_EQ(firstHttp.post("/rduel/cancel", QJsonObject{{"room", kDuelRoom}}).status, 404);
}

TEST_F(DemoDuelTest, APredictionMarketAnswersForAPairing) {
  QUrlQuery q;
  q.addQueryItem("game", "sample");
  q.addQueryItem("a", first.username);
  q.addQueryItem("b", second.username);
  const DemoReply market = outsiderHttp.get("/predictions", q);
  ASSERT_EQ(market.status, 200);
  EXPECT_EQ(market.object().value("market").toObject().value("b").toString(), second.username);
  EXPECT_EQ(outsiderHttp.get("/predictions", activityQuery("game", "sample")).status, 400);
}

}  // namespace

}  // namespace tavrune::devservice
