/*
 * Checks the league helpers on bare JSON, then drives the real page against canned answers to GET
 * /leagues. A page test registers a reply first, starts a load by opening the route, clicking
 * refresh or calling load(), and spins the event loop until loading() is false. It then reads
 * label texts and the zone stored on the row widgets. The order matters, since a load takes
 * whatever reply is registered when its request arrives.
 */
#include "features/games/league/presentation/league_page.h"

#include "core/app_kernel/l10n.h"
#include "features/games/gamehub/game_hub_test_env.h"
#include "features/games/league/domain/league_view.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "support/client_replies.h"

#include <QJsonArray>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Rows carry no rank, so whoever reads them has to number them by position. Points fall by one a
// row: the first has 30, the tenth 21.
QJsonArray standingsOf(int count) {
  QJsonArray rows;
  for (int i = 0; i < count; ++i) rows.append(QJsonObject{{"name", QStringLiteral("p%1").arg(i + 1)}, {"points", 30 - i}});
  return rows;
}

// Extra keys go in last, so one that repeats a key above replaces it.
QJsonObject leagueWith(QJsonArray standings, int promote, int relegate, QJsonObject extra = {}) {
  QJsonObject league{{"tier", 2}, {"tierName", "gold"}, {"standings", standings}, {"promote", promote}, {"relegate", relegate}};
  for (auto it = extra.begin(); it != extra.end(); ++it) league.insert(it.key(), it.value());
  return league;
}

FakeReply leagueReply(const QJsonObject& league) { return FakeReply::json(QJsonObject{{"league", league}}); }

class LeaguePageTest : public GameHubPageEnv {
 protected:
  // Reads the zones back from the built widgets. A row without the property would read as 0,
  // because an invalid QVariant converts to 0.
  QList<int> zones() const {
    QList<int> out;
    for (auto* row : page->findChildren<QWidget*>("lg_row")) out << row->property("zone").toInt();
    return out;
  }
};

constexpr int N = int(LeagueZone::none);
constexpr int P = int(LeagueZone::promotion);
constexpr int R = int(LeagueZone::relegation);

}  // namespace

TEST(LeagueView, ZonesTiersRanksAndOutcomes) {
  struct Case {
    int rows;
    int promote;
    int relegate;
    QList<int> zones;
  };
  // Ranks count from 1 and the relegated ones are the last of the list: with 10 rows and 3
  // relegated, ranks 8 to 10.
  const Case cases[] = {
      {4, 0, 0, {N, N, N, N}},
      {10, 3, 3, {P, P, P, N, N, N, N, R, R, R}},
      {3, 2, 2, {P, P, R}},  // rank 2 is in both zones and climbs
  };
  for (const Case& c : cases) {
    QList<int> zones;
    for (int rank = 1; rank <= c.rows; ++rank) zones << int(standingZone(rank, c.rows, c.promote, c.relegate));
    EXPECT_EQ(zones, c.zones) << c.rows << " rows, " << c.promote << "/" << c.relegate;
  }
  // The index is held to 0 to 4, so 9 gives 4 and -1 gives 0; a missing tier counts as 0.
  EXPECT_EQ(leagueTierIndex(QJsonObject{{"tier", 9}}), 4);
  EXPECT_EQ(leagueTierIndex(QJsonObject{{"tier", -1}}), 0);
  EXPECT_EQ(leagueTierIndex(QJsonObject{}), 0);
  EXPECT_EQ(leagueTier(4).badge, "💎");
  EXPECT_EQ(leagueTier(0).rgb, 0xCD7F32u);
  // The second argument is a position from 0, used only when the row has no rank: position 4 gives
  // 5, while a rank of 7 wins over position 0.
  EXPECT_EQ(standingRank(QJsonObject{}, 4), 5);
  EXPECT_EQ(standingRank(QJsonObject{{"rank", 7}}, 0), 7);
  // Promotion wins when both flags are set, and a flag has to be a real boolean: the string "yes"
  // counts as unset.
  EXPECT_EQ(lastWeekOutcome(QJsonObject{{"promoted", true}, {"relegated", true}}), LeagueOutcome::promoted);
  EXPECT_EQ(lastWeekOutcome(QJsonObject{{"relegated", true}}), LeagueOutcome::relegated);
  EXPECT_EQ(lastWeekOutcome(QJsonObject{{"promoted", "yes"}}), LeagueOutcome::stayed);
  EXPECT_FALSE(leagueOf(QJsonObject{{"league", QJsonValue::Null}}).has_value());
}

TEST_F(LeaguePageTest, TheRouteShowsTheTierTheLastWeekAndTheZones) {
  EXPECT_TRUE(routeOffered(appShellPorts(), "/league"));
  QJsonArray rows = standingsOf(10);
  QJsonObject mine = rows.at(4).toObject();
  mine.insert("me", true);
  // The fifth row claims rank 7, so its label must show 7 and not 5, and 7 appears twice in the
  // list below. Its zone is none either way, as relegation starts at 8.
  mine.insert("rank", 7);
  rows[4] = mine;
  service.on("GET", "/leagues",
             leagueReply(leagueWith(rows, 3, 3, {{"lastResult", QJsonObject{{"promoted", true}, {"relegated", true},
                                                                             {"reward", 40}, {"rank", 2}}}})));
  auto* league = open<LeaguePage>("/league");
  ASSERT_NE(league, nullptr);
  ASSERT_TRUE(spinUntil([&] { return !league->loading(); }));
  EXPECT_EQ(texts("lg_tier"), QStringList({"🥇  " + t("tier_gold")}));
  EXPECT_EQ(texts("lg_last_text"), QStringList({t("lg_last_week") + ": " + t("lg_promoted") + "  ·  #2"}));
  EXPECT_EQ(texts("lg_last_reward"), QStringList({"+40🪙"}));
  EXPECT_EQ(texts("lg_rank"), QStringList({"1", "2", "3", "4", "7", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(zones(), QList<int>({P, P, P, N, N, N, N, R, R, R}));
  EXPECT_EQ(texts("lg_points").first(), "30 " + t("lg_pts"));
}

TEST_F(LeaguePageTest, NoLeagueAFailureAndAnOlderReplyArrivingLast) {
  service.on("GET", "/leagues", FakeReply::json(QJsonObject{{"league", QJsonValue::Null}}));
  auto* league = open<LeaguePage>("/league");
  ASSERT_TRUE(spinUntil([&] { return !league->loading(); }));
  EXPECT_NE(page->findChild<QLabel*>("lg_none"), nullptr);

  // This last result has neither flag, which reads as having stayed, and no reward, so no reward
  // label may be made.
  service.on("GET", "/leagues", leagueReply(leagueWith(standingsOf(2), 0, 0, {{"lastResult", QJsonObject{{"rank", 4}}}})));
  page->findChild<QToolButton*>("lg_refresh")->click();
  ASSERT_TRUE(spinUntil([&] { return !league->loading(); }));
  EXPECT_EQ(texts("lg_last_text"), QStringList({t("lg_last_week") + ": " + t("lg_stayed") + "  ·  #4"}));
  EXPECT_TRUE(texts("lg_last_reward").isEmpty()) << "no reward, no coins";
  EXPECT_EQ(zones(), QList<int>({N, N}));

  // A transport failure keeps what is shown.
  service.on("GET", "/leagues", FakeReply::dropped());
  league->load();
  ASSERT_TRUE(spinUntil([&] { return !league->loading(); }, 8000));
  EXPECT_EQ(zones().size(), 2);

  // The first request is held open and the second answered at once, so the older load is the last
  // to get its reply.
  int calls = 0;
  service.on("GET", "/leagues", [&calls](const RecordedRequest&) {
    return ++calls == 1 ? FakeReply::held() : leagueReply(leagueWith(standingsOf(3), 1, 1));
  });
  league->load();
  // The second load must wait until the first request is held, or the two could swap places in the
  // count.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  league->load();
  ASSERT_TRUE(spinUntil([&] { return calls == 2 && !league->loading(); }));
  service.releaseHeld(leagueReply(leagueWith(standingsOf(5), 0, 0)));
  // Nothing is expected to change, so the late reply must be fully handled before the check. Had
  // it been drawn, there would be five rows without a zone.
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  QApplication::processEvents();
  EXPECT_EQ(zones(), QList<int>({P, N, R}));
}
