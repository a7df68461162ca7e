#include "demo_data.h"
#include "demo_game_results.h"
#include "devservice/demo_client.h"

#include "core/time/clock.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "features/store/quests/presentation/controllers/quests_controller.h"
#include "features/store/quests/quests_providers.h"
#include "support/service_client_env.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

class DemoQuestsTest : public ::testing::Test {
 protected:
  // The members exist before this body runs, so the clock handed over is ready, and it is in place
  // when SetUp installs the demo data.
  DemoQuestsTest() { Clock::setInstance(&clock); }
  // Takes the clock out of the global slot before the member is destroyed, so no pointer to a dead
  // clock is left behind.
  ~DemoQuestsTest() override { Clock::setInstance(nullptr); }
  void SetUp() override { installDemoData(service, DemoAccount{}); }

  // Finds a quest by id. An unknown id gives an empty object whose values are undefined, and
  // undefined equals neither 0 nor false, so a missing quest fails the comparisons instead of
  // passing them.
  static QJsonObject questOf(const QJsonObject& board, const char* id) {
    for (const QJsonValue& q : board.value("quests").toArray()) {
      if (q.toObject().value("id") == QLatin1String(id)) return q.toObject();
    }
    return {};
  }
  // The same lookup for a season tier, by its number; an absent tier also gives an empty object.
  static QJsonObject tierOf(const QJsonObject& season, int n) {
    for (const QJsonValue& t : season.value("tiers").toArray()) {
      if (t.toObject().value("tier").toInt() == n) return t.toObject();
    }
    return {};
  }
  static qint64 balanceOf(devservice_tests::DemoHttp& who) {
    return who.get("/cosmetics/wallet").object().value("balance").toInteger();
  }

  // Milliseconds since the epoch, falling on a Monday at 14:13:20 UTC. One day more is the Tuesday
  // of the same week, which the check that weekly progress survives the day's turn needs.
  VirtualClock clock{1'790'000'000'000};
  testing::FakeService service;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
};

}  // namespace

// Messages sent and games finished move the quests on; a claim pays into the
// wallet once; the day's progress starts again when the day turns.
TEST_F(DemoQuestsTest, QuestsFollowMessagesAndGamesAndPayOnce) {
  devservice_tests::DemoHttp bob(service, second.token);
  const QJsonObject fresh = bob.get("/quests").object();
  EXPECT_EQ(fresh.value("premium"), QJsonValue(false));
  EXPECT_EQ(questOf(fresh, "msg3").value("progress"), QJsonValue(0));
  EXPECT_EQ(questOf(fresh, "weekly_active").value("period"), "weekly");
  EXPECT_EQ(questOf(fresh, "premium_bonus").value("premium_only"), QJsonValue(true));
  EXPECT_EQ(bob.post("/quests/claim", {{"id", "msg3"}}).status, 409) << "not complete";

  // Two messages leave the quest one short, which shows progress before completion; the third
  // completes it.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(bob.post("/messages", {{"channel", "c-general"}, {"text", "hi"}}).status, 200);
  EXPECT_EQ(questOf(bob.get("/quests").object(), "msg3").value("progress"), QJsonValue(2));
  ASSERT_EQ(bob.post("/messages", {{"channel", "c-general"}, {"text", "three"}}).status, 200);
  const QJsonObject done = bob.get("/quests").object();
  EXPECT_EQ(questOf(done, "msg3").value("completed"), QJsonValue(true));
  // The same three messages count for the weekly quest as well.
  EXPECT_EQ(questOf(done, "weekly_active").value("progress"), QJsonValue(3));

  // Taken before the claim, so the payment is checked as a difference: 30 more, both in the
  // claim's reply and in the wallet read afterwards.
  const qint64 before = balanceOf(bob);
  const devservice_tests::DemoReply paid = bob.post("/quests/claim", {{"id", "msg3"}});
  ASSERT_EQ(paid.status, 200);
  EXPECT_EQ(paid.object().value("granted"), QJsonValue(30));
  EXPECT_EQ(paid.object().value("balance").toInteger(), before + 30);
  EXPECT_EQ(balanceOf(bob), before + 30);
  EXPECT_EQ(bob.post("/quests/claim", {{"id", "msg3"}}).status, 409) << "once";
  EXPECT_EQ(bob.post("/quests/claim", {{"id", "premium_bonus"}}).status, 403) << "premium only";
  EXPECT_EQ(bob.post("/quests/claim", {{"id", "nothing"}}).status, 404);

  // Records a finished game without playing one; the second account is among its players, and that
  // completes "play1".
  DemoGameResults::of(service).add(DemoGameResult{"chess", "r1", {second.username, "ayse"}, second.username});
  EXPECT_EQ(questOf(bob.get("/quests").object(), "play1").value("completed"), QJsonValue(true));

  devservice_tests::DemoHttp ann(service, first.token);
  EXPECT_EQ(questOf(ann.get("/quests").object(), "play1").value("progress"), QJsonValue(0)) << "each account its own";

  // The daily quest goes back to 0 and unclaimed, while the weekly one keeps its 3. The game added
  // above did not raise it, so it follows the messages.
  clock.advance(kDayMs);
  const QJsonObject nextDay = bob.get("/quests").object();
  EXPECT_EQ(questOf(nextDay, "msg3").value("claimed"), QJsonValue(false));
  EXPECT_EQ(questOf(nextDay, "msg3").value("progress"), QJsonValue(0));
  EXPECT_EQ(questOf(nextDay, "weekly_active").value("progress"), QJsonValue(3)) << "the week goes on";

  // Adds 17 to the 3 already there; 20 is enough to complete the weekly quest.
  EXPECT_EQ(bob.post("/quests/test/progress", {{"id", "weekly_active"}, {"by", 17}}).object().value("completed"),
            QJsonValue(true));
}

TEST_F(DemoQuestsTest, TheSeasonLadderPaysEachTierOnce) {
  devservice_tests::DemoHttp bob(service, second.token);
  QJsonObject season = bob.get("/season").object();
  EXPECT_EQ(season.value("points"), QJsonValue(0));
  EXPECT_EQ(tierOf(season, 1).value("reached"), QJsonValue(true)) << "the first tier needs nothing";
  EXPECT_EQ(bob.post("/season/claim", {{"tier", 2}}).status, 409) << "not reached";
  const qint64 before = balanceOf(bob);
  // This local reply hides the fixture's account of the same name until the end of the test.
  const devservice_tests::DemoReply first = bob.post("/season/claim", {{"tier", 1}});
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.object().value("reward"), QJsonValue(20));
  EXPECT_EQ(balanceOf(bob), before + 20);
  EXPECT_EQ(bob.post("/season/claim", {{"tier", 1}}).status, 409) << "once per tier";
  // There is no ninth tier, so this is 404 and not the 409 of a tier that is merely out of reach.
  EXPECT_EQ(bob.post("/season/claim", {{"tier", 9}}).status, 404);

  for (int i = 0; i < 4; ++i) bob.post("/messages", {{"channel", "c-general"}, {"text", "hi"}});
  DemoGameResults::of(service).add(DemoGameResult{"chess", "r1", {second.username, "ayse"}, QString()});
  season = bob.get("/season").object();
  // Four messages and one finished game make 40 points together; claiming the first tier took
  // nothing away.
  EXPECT_EQ(season.value("points"), QJsonValue(40));
  // 40 and 60 make 100, enough for the second tier that was refused at 0 points.
  EXPECT_EQ(bob.post("/season/test/points", {{"add", 60}}).object().value("points"), QJsonValue(100));
  EXPECT_EQ(tierOf(bob.get("/season").object(), 2).value("reached"), QJsonValue(true));
  EXPECT_EQ(bob.post("/season/claim", {{"tier", 2}}).status, 200);
  EXPECT_EQ(tierOf(bob.get("/season").object(), 2).value("claimed"), QJsonValue(true));
}

namespace {

// The client's own controllers against the stand-in, signed in as the demo
// account, on virtual time.
class DemoRewardsClientTest : public testing::ServiceClientEnv {
 protected:
  void SetUp() override {
    installDemoData(service, DemoAccount{});
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    const QString token = DemoAccount{}.token;
    // The client has to be replaced before the first controller is read from the container, so
    // that the controllers talk to this service and send the demo account's token.
    container->overrideWith(dioProvider, std::make_shared<HttpClient>(
                                             options, [token] { return std::optional<QString>(token); },
                                             HttpClient::TokenCallback{}, &log, &status));
  }
  // Reads a controller and waits until its first load is in, because the tests call
  // state().value() right away. A failed wait is reported, but the controller is still returned.
  template <typename C>
  std::shared_ptr<C> loaded(const Provider<C>& provider) {
    auto c = container->read(provider);
    EXPECT_TRUE(testing::spinUntil([&] { return c->state().hasData(); }));
    return c;
  }
};

}  // namespace

TEST_F(DemoRewardsClientTest, ClaimingAQuestFillsTheWallet) {
  auto store = loaded(cosmeticsStoreControllerProvider);
  // The store is opened before the claim, so it holds the old balance and has to change by itself.
  const qint64 start = store->state().value().wallet.balance;
  auto quests = loaded(questsControllerProvider);
  // No message is sent first: unlike the second account, the demo account starts with this quest
  // complete and unclaimed.
  const QuestClaim claim = testing::await(quests->claim("msg3"));
  EXPECT_EQ(claim, (QuestClaim{start + 30, 30, 200}));
  EXPECT_TRUE(testing::spinUntil([&] { return store->state().value().wallet.balance == start + 30; }))
      << "the open store follows the claim";
  EXPECT_EQ(testing::await(quests->claim("msg3")).status, 409);
}

}  // namespace tavrune::devservice
