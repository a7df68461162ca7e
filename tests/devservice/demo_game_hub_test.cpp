// The game hub's reads over loopback, computed from what the rooms finished:
// a tic-tac-toe match played by the two demo accounts shows in the live list
// while it runs, then in both records, the leaderboard, the achievements and
// the league.
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_game_results.h"
#include "devservice/demo_client.h"
#include "support/api_base.h"
#include "support/raw_game_client.h"
#include "support/test_async.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoHttp;
using testing::FakeService;
using testing::RawGameClient;
using testing::spinUntil;

class DemoGameHubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installDemoData(service, first);
    testing::pointApiAt(service.baseUrl());
    ASSERT_EQ(firstHttp.post("/matchmaking/age-confirm", {}).status, 200);
    ASSERT_EQ(secondHttp.post("/matchmaking/age-confirm", {}).status, 200);
  }

  QJsonArray list(DemoHttp& http, const char* path, const char* key, const QUrlQuery& query = {}) {
    return http.get(QString::fromLatin1(path), query).object().value(QLatin1String(key)).toArray();
  }

  ScopedVirtualClock clock;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
};

TEST_F(DemoGameHubTest, AMatchPlayedToItsEndShowsInEveryHubRead) {
  const QString room = firstHttp.post("/matchmaking/queue", QJsonObject{{"game", "tictactoe"}}).object().value("room").toString();
  ASSERT_EQ(secondHttp.post("/matchmaking/queue", QJsonObject{{"game", "tictactoe"}}).object().value("room").toString(), room);
  EXPECT_TRUE(list(firstHttp, "/games/stats", "stats", QUrlQuery{{"user", first.username}}).isEmpty());

  RawGameClient x("tictactoe", room, first.token);
  RawGameClient o("tictactoe", room, second.token);
  x.start();
  o.start();
  ASSERT_TRUE(spinUntil([&] { return x.last().value("joined").toArray().size() == 2; }));
  EXPECT_TRUE(list(firstHttp, "/matchmaking/live", "matches").isEmpty());  // nobody seated yet
  x.act({{"op", "challenge"}, {"target", second.username}});
  ASSERT_TRUE(spinUntil([&] { return !o.last().value("chFrom").toString().isEmpty(); }));
  o.act({{"op", "accept"}});
  ASSERT_TRUE(spinUntil([&] { return x.phase() == "play"; }));
  const QJsonArray live = list(secondHttp, "/matchmaking/live", "matches");
  ASSERT_EQ(live.size(), 1);
  EXPECT_EQ(live.at(0).toObject(), QJsonObject({{"game", "tictactoe"},
                                                {"room", room},
                                                {"players", QJsonArray{first.username, second.username}}}));

  for (const auto& [mover, cell] : {std::pair{&x, 0}, std::pair{&o, 3}, std::pair{&x, 1}, std::pair{&o, 4}, std::pair{&x, 2}}) {
    const qsizetype before = mover->states().size();
    mover->act({{"op", "move"}, {"cell", cell}});
    ASSERT_TRUE(spinUntil([&] { return mover->states().size() > before; }));
  }
  ASSERT_TRUE(spinUntil([&] { return x.phase() == "end"; }));
  EXPECT_TRUE(list(firstHttp, "/matchmaking/live", "matches").isEmpty());
  ASSERT_EQ(DemoGameResults::of(service).all().size(), 1);

  EXPECT_EQ(list(firstHttp, "/games/stats", "stats", QUrlQuery{{"user", first.username}}),
            QJsonArray({QJsonObject{{"game", "tictactoe"}, {"wins", 1}, {"losses", 0}, {"rating", 1016}, {"streak", 1}}}));
  EXPECT_EQ(list(firstHttp, "/games/stats", "stats", QUrlQuery{{"user", second.username}}),
            QJsonArray({QJsonObject{{"game", "tictactoe"}, {"wins", 0}, {"losses", 1}, {"rating", 984}, {"streak", 0}}}));
  EXPECT_EQ(list(secondHttp, "/games/leaderboard", "rows", QUrlQuery{{"game", "tictactoe"}}),
            QJsonArray({QJsonObject{{"username", first.username}, {"wins", 1}, {"played", 1}, {"rating", 1016}},
                        QJsonObject{{"username", second.username}, {"wins", 0}, {"played", 1}, {"rating", 984}}}));
  EXPECT_TRUE(list(secondHttp, "/games/leaderboard", "rows", QUrlQuery{{"game", "chess"}}).isEmpty());

  const QJsonArray achievements = list(firstHttp, "/achievements", "achievements");
  ASSERT_FALSE(achievements.isEmpty());
  const QJsonObject firstWin = achievements.at(0).toObject();
  EXPECT_EQ(firstWin.value("title").toString(), "ach_first_win");
  EXPECT_TRUE(firstWin.value("earned").toBool());
  EXPECT_FALSE(list(secondHttp, "/achievements", "achievements").at(0).toObject().value("earned").toBool());

  // Three points for the win put the winner above the rivals with fewer.
  const QJsonObject league = firstHttp.get("/leagues").object().value("league").toObject();
  int mine = 0;
  for (const QJsonValue& row : league.value("standings").toArray()) {
    if (row.toObject().value("me").toBool()) mine = row.toObject().value("points").toInt();
  }
  EXPECT_EQ(mine, 3);
  EXPECT_EQ(league.value("tierName").toString(), "bronze");
}

}  // namespace

}  // namespace tavrune::devservice
