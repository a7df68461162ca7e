// The game hub pages pictured for looking at ($TAVRUNE_SHOTS_DIR): dark,
// light and Arabic, at 820x560 and wide.
#include "features/games/gamehub/game_hub_test_env.h"
#include "features/games/gamestats/presentation/achievements_page.h"
#include "features/games/gamestats/presentation/leaderboard_page.h"
#include "features/games/league/presentation/league_page.h"
#include "features/games/live/presentation/live_matches_page.h"
#include "features/games/tournaments/presentation/bracket_sheet.h"
#include "features/games/tournaments/presentation/tournaments_page.h"
#include "shared/view_shots.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Answers each address the pictured pages read with fixed data, chosen so that one picture shows
// several states of a row or card at once. Pages then hands shoot() a way to build each page and a
// text to wait for.
class GameHubShots : public GameHubPageEnv {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so without a request for pictures
    // this test fails and draws nothing.
    ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
    service.on("GET", "/matchmaking/live",
               FakeReply::json(QJsonObject{{"matches", QJsonArray{
                   QJsonObject{{"game", "chess"}, {"room", "mm:1"}, {"players", QJsonArray{"ayla", "mert"}}},
                   QJsonObject{{"game", "tictactoe"}, {"room", "mm:2"}, {"players", QJsonArray{"demo", "demo2"}}},
                   QJsonObject{{"game", "trivia"}, {"room", "mm:3"}, {"players", QJsonArray{"a", "b", "c"}}}}}}));
    // Six rows from player1 with 9 wins and rating 1180 down to player6 with 4 wins and rating
    // 1080. The name player6 is the text Pages waits for, so a rename here must be made there too.
    QJsonArray rows;
    for (int i = 0; i < 6; ++i) {
      rows.append(QJsonObject{{"username", QStringLiteral("player%1").arg(i + 1)}, {"wins", 9 - i}, {"played", 12},
                              {"rating", 1180 - 20 * i}});
    }
    service.on("GET", "/games/leaderboard", FakeReply::json(QJsonObject{{"rows", rows}}));
    // One earned achievement and two in progress, at 1 of 1, 2 of 5 and 1 of 3. The first sends no
    // icon, and the middle one no reward, so both gaps are pictured as well.
    service.on("GET", "/achievements",
               FakeReply::json(QJsonObject{{"achievements", QJsonArray{
                   QJsonObject{{"earned", true}, {"title", "ach_first_win"}, {"description", "ach_first_win_d"},
                               {"rewardCoins", 50}, {"progress", 1}, {"threshold", 1}},
                   QJsonObject{{"icon", "🎮"}, {"title", "ach_five_games"}, {"description", "ach_five_games_d"},
                               {"progress", 2}, {"threshold", 5}},
                   QJsonObject{{"icon", "🔥"}, {"title", "ach_streak3"}, {"description", "ach_streak3_d"},
                               {"progress", 1}, {"threshold", 3}, {"rewardCoins", 100}}}}}));
    QJsonArray standings;
    const char* names[] = {"ayla", "demo", "mert", "selin", "kaan", "deniz"};
    // Points fall from 15 to 0 in steps of 3, and the second row, demo, is the user's own.
    for (int i = 0; i < 6; ++i) {
      standings.append(QJsonObject{{"rank", i + 1}, {"name", names[i]}, {"points", 15 - 3 * i}, {"me", i == 1}});
    }
    // With 2 promoted and 2 relegated out of six, ranks 1 and 2 go up, 5 and 6 go down, and 3 and
    // 4 stay, so all three zones have rows.
    service.on("GET", "/leagues",
               FakeReply::json(QJsonObject{{"league", QJsonObject{{"tier", 2}, {"tierName", "gold"}, {"standings", standings},
                                                                  {"promote", 2}, {"relegate", 2},
                                                                  {"lastResult", QJsonObject{{"promoted", true}, {"reward", 40}, {"rank", 1}}}}}}));
    // One running cup and one finished cup with a champion, the two kinds of row the list is
    // pictured with.
    service.on("GET", "/tournaments",
               FakeReply::json(QJsonObject{{"tournaments", QJsonArray{
                   QJsonObject{{"id", 1}, {"name", "Spring Cup"}, {"game", "chess"}, {"status", "live"}, {"players", 4}},
                   QJsonObject{{"id", 2}, {"name", "Winter Cup"}, {"game", "tictactoe"}, {"status", "done"}, {"players", 2},
                               {"champion", "demo"}}}}}));
    // A bracket that agrees with itself: ayla beats ann, mert advances over an empty side, and the
    // two winners meet in round 2, still pending but with a room.
    service.on("GET", "/tournaments/get",
               FakeReply::json(QJsonObject{{"name", "Spring Cup"}, {"game", "chess"}, {"status", "live"}, {"rounds", 2},
                                           {"matches", QJsonArray{
                                               QJsonObject{{"round", 1}, {"slot", 0}, {"a", "ayla"}, {"b", "ann"},
                                                           {"status", "done"}, {"winner", "ayla"}},
                                               QJsonObject{{"round", 1}, {"slot", 1}, {"a", "mert"}, {"b", ""},
                                                           {"status", "done"}, {"winner", "mert"}},
                                               QJsonObject{{"round", 2}, {"slot", 0}, {"a", "ayla"}, {"b", "mert"},
                                                           {"status", "pending"}, {"room", "mm:4"}}}}}));
  }

  // Pictures of the page `build` makes, each taken once the page shows
  // `loaded` in one of its labels: its reply has come and is drawn.
  void shoot(const char* name, std::function<QWidget*(QWidget*)> build, const QString& loaded) {
    // Follows the page built last, since the builder may run more than once, and turns null if
    // that page is deleted. The wait below checks for null before it reads the page.
    QPointer<QWidget> shown;
    const auto built = [&](QWidget* host) { return (shown = build(host)).data(); };
    expectShots(saveShots({QString::fromLatin1(name), built, {QSize(820, 560), QSize(1400, 900)},
                           [&] {
                             // ASSERT returns from this lambda only. The failure is recorded with
                             // the page's name, and shoot() itself carries on.
                             ASSERT_TRUE(spinUntil([&] { return shown && showsText(shown, loaded); }))
                                 << name << " never showed " << loaded.toStdString();
                           }}),
                2);
  }
  // Hidden labels do not count, as their text would not be in the picture. A partial match is
  // enough, so "100" is found inside a longer reward text.
  static bool showsText(QWidget* page, const QString& text) {
    for (QLabel* label : page->findChildren<QLabel*>()) {
      if (label->isVisible() && label->text().contains(text)) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(GameHubShots, Pages) {
  // Each builder captures its own copy of `http`, so it does not depend on this local variable
  // when it runs.
  auto http = container->read(dioProvider);
  // The awaited text is taken from the scripted reply and not from the page's fixed wording, so
  // finding it proves that the data is drawn. Where rows are listed it is often from the last one.
  shoot("live_matches", [http](QWidget* host) { return new LiveMatchesPage(http, {}, host); }, "mert");
  shoot("leaderboard", [http](QWidget* host) { return new LeaderboardPage(http, {}, host); }, "player6");
  // 100 is the reward of the third achievement and appears in no other field of that reply.
  shoot("achievements", [http](QWidget* host) { return new AchievementsPage(http, {}, host); }, "100");
  shoot("league", [http](QWidget* host) { return new LeaguePage(http, {}, host); }, "deniz");
  shoot("tournaments", [http](QWidget* host) { return new TournamentsPage(http, "g1", true, {}, host); },
        "Winter Cup");
  // The sheet is built as a manager's, straight on the host and without a bottom sheet around it.
  shoot("bracket_sheet", [http](QWidget* host) { return new BracketSheet(http, 1, true, host); }, "mert");
}
