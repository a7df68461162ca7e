/*
 * Checks the game statistics from the text helpers up to the pages: leaderboard, achievements and
 * the block on a profile. The helper tests need no page and fix the rules for streaks, medals and
 * progress that the page tests then meet again on screen. Page tests script their replies first,
 * open the page by its route or build the block directly, wait until loading ends and compare
 * label texts. Replies that are held, refused or dropped cover late answers and failures.
 */
#include "core/app_kernel/l10n.h"
#include "features/games/gamehub/domain/rated_games.h"
#include "features/games/gamehub/game_hub_test_env.h"
#include "features/games/gamestats/domain/game_stats_lines.h"
#include "features/games/gamestats/presentation/achievements_page.h"
#include "features/games/gamestats/presentation/leaderboard_page.h"
#include "features/games/gamestats/presentation/profile_game_stats.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "shared/a11y/accessible_kit.h"
#include "support/client_replies.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Wins and played games are fixed at 3 and 5, which is where the "3/5" and "3 wins of 5 games"
// expected below come from.
QJsonObject rankRow(const QString& name, int rating) {
  return QJsonObject{{"username", name}, {"wins", 3}, {"played", 5}, {"rating", rating}};
}

// Names count from 1 and ratings fall from 999, so rowsOf("pool", 2) gives pool1 at 999 and pool2
// at 998. The prefix shows which request a row on screen belongs to.
FakeReply rowsOf(const QString& prefix, int count) {
  QJsonArray rows;
  for (int i = 1; i <= count; ++i) rows.append(rankRow(prefix + QString::number(i), 1000 - i));
  return FakeReply::json(QJsonObject{{"rows", rows}});
}

class GameStatsPagesTest : public GameHubPageEnv {};

}  // namespace

TEST(GameDisplayName, RatedGamesShowTheirTitleAndOthersShowAsSent) {
  ASSERT_EQ(ratedGames().size(), 8);
  EXPECT_EQ(ratedGames().first().key, "chess");
  EXPECT_EQ(gameDisplayName("chess"), t("chess_title"));
  EXPECT_EQ(gameDisplayName("battleship"), t("bs_title"));
  EXPECT_EQ(gameDisplayName("okey"), "okey") << "a key outside the table shows unchanged";
  EXPECT_EQ(gameDisplayName(""), "");
}

TEST(GameStatsLines, StreaksMedalsBarsAndTheEarnedCount) {
  // A streak is shown from 3 on. Two in a row, or no streak field at all, gives an empty text.
  EXPECT_EQ(statsStreakText(QJsonObject{{"streak", 2}}), "");
  EXPECT_EQ(statsStreakText(QJsonObject{{"streak", 3}}), "🔥3");
  EXPECT_EQ(statsStreakText(QJsonObject{}), "");
  QStringList marks;
  for (int place = 1; place <= 5; ++place) marks << leaderboardPlaceMark(place);
  EXPECT_EQ(marks, QStringList({"🥇", "🥈", "🥉", "4", "5"}));
  struct Case {
    QJsonObject achievement;
    double fill;
    int threshold;
  };
  // Fill is progress over threshold, held between 0 and 1. A missing threshold counts as 1, so 5
  // of 1 is held at 1.0. A threshold of 0 gives 0.0 instead of a division by zero, 1 of 4 gives
  // 0.25, and a negative progress gives 0.0.
  const Case cases[] = {
      {QJsonObject{{"progress", 5}}, 1.0, 1},
      {QJsonObject{{"progress", 5}, {"threshold", 0}}, 0.0, 0},
      {QJsonObject{{"progress", 1}, {"threshold", 4}}, 0.25, 4},
      {QJsonObject{{"progress", -3}, {"threshold", 4}}, 0.0, 4},
      {QJsonObject{}, 0.0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(achievementFill(c.achievement), c.fill) << QJsonDocument(c.achievement).toJson().toStdString();
    EXPECT_EQ(achievementThreshold(c.achievement), c.threshold);
  }
  // Seven entries with two earned. The one at index 5 carries the string "true" and must not raise
  // the count to 3.
  QList<QJsonObject> seven(7, QJsonObject{{"earned", false}});
  seven[1] = QJsonObject{{"earned", true}};
  seven[4] = QJsonObject{{"earned", true}};
  seven[5] = QJsonObject{{"earned", "true"}};  // only the boolean counts
  EXPECT_EQ(achievementsTitle("Ach", seven), "Ach  2/7");
  // An empty list leaves the count out altogether, rather than showing 0/0.
  EXPECT_EQ(achievementsTitle("Ach", {}), "Ach");
}

TEST_F(GameStatsPagesTest, TheLeaderboardShowsChessFirstAndEachChipLoadsItsGame) {
  installAccessibleKit();
  EXPECT_TRUE(routeOffered(appShellPorts(), "/leaderboard"));
  // The reply is worked out from the request: five rows for chess and one for any other game, so
  // the number of rows also tells which game was loaded.
  service.on("GET", "/games/leaderboard", [](const RecordedRequest& r) {
    return rowsOf(r.query.queryItemValue("game"), r.query.queryItemValue("game") == "chess" ? 5 : 1);
  });
  auto* board = open<LeaderboardPage>("/leaderboard");
  ASSERT_NE(board, nullptr);
  QStringList chips;
  // Chips are found by the start of their name, so an added, missing or moved chip changes the
  // list compared below.
  for (auto* chip : page->findChildren<QPushButton*>(QRegularExpression("^lb_chip_"))) chips << chip->objectName();
  EXPECT_EQ(chips, QStringList({"lb_chip_chess", "lb_chip_checkers", "lb_chip_backgammon", "lb_chip_battleship",
                                "lb_chip_pool", "lb_chip_headball", "lb_chip_connect4", "lb_chip_tictactoe"}));
  ASSERT_TRUE(spinUntil([&] { return !board->loading(); }));
  EXPECT_EQ(texts("lb_place"), QStringList({"🥇", "🥈", "🥉", "4", "5"}));
  EXPECT_EQ(texts("lb_played").first(), "3/5");
  page->findChild<QPushButton*>("lb_chip_pool")->click();
  ASSERT_TRUE(spinUntil([&] { return !board->loading(); }));
  EXPECT_EQ(service.last("GET", "/games/leaderboard")->query.queryItemValue("game"), "pool");
  // A single name, so the five chess rows are gone and not merely followed by the new one.
  EXPECT_EQ(texts("lb_name"), QStringList({"pool1"}));
  // A reader hears which game is shown and what each column of a row means.
  const auto reading = [&](const QString& name) {
    return QAccessible::queryAccessibleInterface(page->findChild<QWidget*>(name));
  };
  EXPECT_TRUE(reading("lb_chip_pool")->state().selected);
  EXPECT_FALSE(reading("lb_chip_chess")->state().selected);
  QAccessibleInterface* row = reading("lb_row");
  EXPECT_EQ(row->role(), QAccessible::ListItem);
  EXPECT_EQ(row->text(QAccessible::Name), "place 1: pool1");
  // The rating is that of the first generated row, 1000 - 1.
  EXPECT_EQ(row->text(QAccessible::Description), "3 wins of 5 games, rating 999");
  // The current chip loads again too.
  const int before = service.count("GET", "/games/leaderboard");
  page->findChild<QPushButton*>("lb_chip_pool")->click();
  // Both conditions are needed: loading may still read false from the load before, and the request
  // is counted before its rows are drawn.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/games/leaderboard") == before + 1 && !board->loading(); }));
  // A refusal carries no rows: the list empties and says so.
  service.on("GET", "/games/leaderboard", FakeReply::error("nope", 403));
  // Pool's row is still on screen at this point, so an empty list afterwards shows that the
  // refusal cleared it.
  board->choose("chess");
  ASSERT_TRUE(spinUntil([&] { return !board->loading(); }));
  EXPECT_TRUE(board->rows().isEmpty());
  EXPECT_NE(page->findChild<QLabel*>("lb_empty"), nullptr);
}

// A quick chess -> pool switch: chess answers last, and the pool chip keeps
// pool's rows and its finished state.
TEST_F(GameStatsPagesTest, AnOlderLeaderboardReplyArrivingLastIsDropped) {
  service.on("GET", "/games/leaderboard", [](const RecordedRequest& r) {
    if (r.query.queryItemValue("game") == "chess") return FakeReply::held();
    return rowsOf("pool", 2);
  });
  auto* board = open<LeaderboardPage>("/leaderboard");
  // The page asks for chess as it opens, and that request now hangs.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  board->choose("pool");
  ASSERT_TRUE(spinUntil([&] { return !board->loading(); }));
  EXPECT_EQ(texts("lb_name"), QStringList({"pool1", "pool2"}));
  // Chess answers only after pool is drawn. Its four rows would replace pool's two if the page
  // took whichever reply came last.
  service.releaseHeld(rowsOf("chess", 4));
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  // Gives a wrongly accepted reply the time to be drawn before the labels are read again.
  QApplication::processEvents();
  EXPECT_EQ(board->game(), "pool");
  EXPECT_EQ(texts("lb_name"), QStringList({"pool1", "pool2"}));
  EXPECT_FALSE(board->loading());
}

TEST_F(GameStatsPagesTest, AchievementsShowTheirProgressAndTheEarnedCount) {
  EXPECT_TRUE(routeOffered(appShellPorts(), "/achievements"));
  // Three kinds of card: earned with a reward, unearned without a threshold, and unearned with a
  // threshold and a reward of 0.
  QJsonArray list{
      QJsonObject{{"earned", true}, {"title", "ach_first_win"}, {"description", "ach_first_win_d"}, {"rewardCoins", 50}},
      QJsonObject{{"title", "Not a key"}, {"progress", 5}},
      QJsonObject{{"title", "Zero"}, {"progress", 5}, {"threshold", 0}, {"rewardCoins", 0}},
  };
  service.on("GET", "/achievements", FakeReply::json(QJsonObject{{"achievements", list}}));
  auto* achievements = open<AchievementsPage>("/achievements");
  ASSERT_NE(achievements, nullptr);
  ASSERT_TRUE(spinUntil([&] { return !achievements->loading(); }));
  EXPECT_EQ(texts("app_bar_title"), QStringList({t("achievements_title") + "  1/3"}));
  // A title that is a translation key is translated, and the others show as they were sent.
  EXPECT_EQ(texts("ach_title"), QStringList({t("ach_first_win"), "Not a key", "Zero"}));
  // No entry names an icon, so each falls back to the trophy.
  EXPECT_EQ(texts("ach_icon"), QStringList({"🏆", "🏆", "🏆"}));
  // Only the first card has a reward line: a missing reward and a reward of 0 both show nothing.
  EXPECT_EQ(texts("ach_reward"), QStringList({"+50 🪙"}));
  EXPECT_EQ(texts("ach_count"), QStringList({"5 / 1", "5 / 0"}));
  const QList<QProgressBar*> bars = page->findChildren<QProgressBar*>("ach_progress");
  // The earned card has no bar. The other two follow the fill rule: 5 of 1 is a full bar and 5 of
  // 0 an empty one.
  ASSERT_EQ(bars.size(), 2);
  EXPECT_EQ(bars.at(0)->value(), bars.at(0)->maximum());
  EXPECT_EQ(bars.at(1)->value(), 0);
}

// Icons of different widths (emoji and a text-style glyph) leave every
// card's title at the same place.
TEST_F(GameStatsPagesTest, AchievementTitlesLineUpWhateverTheirIcon) {
  QJsonArray list;
  for (const char* icon : {"🏆", "♟", "⚡", "🎯"}) list.append(QJsonObject{{"icon", QString::fromUtf8(icon)}, {"title", "T"}});
  service.on("GET", "/achievements", FakeReply::json(QJsonObject{{"achievements", list}}));
  auto* achievements = open<AchievementsPage>("/achievements");
  ASSERT_NE(achievements, nullptr);
  ASSERT_TRUE(spinUntil([&] { return !achievements->loading(); }));
  QApplication::processEvents();
  QList<int> lefts;
  // Measured from the page and not from the title's parent, since titles in different cards could
  // share a local position and still be out of line on screen.
  for (auto* title : page->findChildren<QLabel*>("ach_title")) lefts << title->mapTo(page.get(), QPoint()).x();
  ASSERT_EQ(lefts.size(), 4);
  for (const int left : lefts) EXPECT_EQ(left, lefts.first());
}

TEST_F(GameStatsPagesTest, TheProfileBlockTakesNoSpaceUntilItHasRows) {
  struct Case {
    const char* name;
    FakeReply reply;
    QStringList games;
    QStringList streaks;
  };
  // The first three cases all end without rows, by an empty list, a lost connection and an error
  // reply, and must look the same: a hidden block. In the last one okey's streak of 2 stays below
  // the limit, so two games give one streak label.
  const QList<Case> cases{
      {"no games", FakeReply::json(QJsonObject{{"stats", QJsonArray{}}}), {}, {}},
      {"a failure", FakeReply::dropped(), {}, {}},
      {"an error reply", FakeReply::error("nope", 404), {}, {}},
      {"rows",
       FakeReply::json(QJsonObject{{"stats", QJsonArray{QJsonObject{{"game", "chess"}, {"wins", 4}, {"losses", 1},
                                                                    {"rating", 1048}, {"streak", 3}},
                                                        QJsonObject{{"game", "okey"}, {"wins", 0}, {"losses", 2},
                                                                    {"rating", 968}, {"streak", 2}}}}}),
       {t("chess_title"), "okey"},
       {"🔥3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/games/stats", c.reply);
    const int before = service.count("GET", "/games/stats");
    // The card lives for one pass and takes the block with it, so each case starts with a new one.
    QWidget card;
    auto* block = new ProfileGameStats(container->read(dioProvider), "bob", &card);
    card.show();
    // Hidden before any reply, so the profile does not jump when there turns out to be nothing to
    // show.
    EXPECT_TRUE(block->isHidden());
    // A dropped reply may be asked again at once: at least the one request.
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/games/stats") >= before + 1; }));
    // The hidden cases need this wait: the block is hidden from the start, so its state alone
    // cannot tell that the reply has been handled.
    ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
    QApplication::processEvents();
    EXPECT_EQ(service.last("GET", "/games/stats")->query.queryItemValue("user"), "bob");
    QStringList games;
    for (auto* l : block->findChildren<QLabel*>("stats_game")) games << l->text();
    QStringList streaks;
    for (auto* l : block->findChildren<QLabel*>("stats_streak")) streaks << l->text();
    EXPECT_EQ(games, c.games);
    EXPECT_EQ(streaks, c.streaks);
    EXPECT_EQ(block->isHidden(), c.games.isEmpty());
  }
}
