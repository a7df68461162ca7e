// A reply of 10,000 rows opens each hub ranking page with only the rows near
// the view made, and scrolling on makes more: no page builds a widget tree
// for every row at once (the stall is measured in bench/hub_lists_bench).
#include "core/di/providers.h"
#include "features/games/gamehub/game_hub_test_env.h"
#include "features/games/contentpacks/presentation/content_packs_page.h"
#include "features/games/gamestats/presentation/achievements_page.h"
#include "features/games/gamestats/presentation/leaderboard_page.h"
#include "features/games/league/presentation/league_page.h"
#include "features/games/live/presentation/live_matches_page.h"
#include "features/games/tournaments/presentation/tournaments_page.h"
#include "features/games/tournaments/presentation/bracket_sheet.h"
#include "support/client_replies.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Sets both the size of the replies and the limits on built widgets, so the two scale together.
constexpr int kRows = 10000;

// The rows differ only in name; the page is free to number them by position, as no rank is sent.
QJsonObject rankRows() {
  QJsonArray rows;
  for (int i = 0; i < kRows; ++i) {
    rows.append(QJsonObject{{"username", QStringLiteral("p%1").arg(i + 1)}, {"wins", 1}, {"played", 2}, {"rating", 900}});
  }
  return QJsonObject{{"rows", rows}};
}

// Points run from 10,000 down to 1, so the standings arrive already sorted.
QJsonObject divisionRows() {
  QJsonArray rows;
  for (int i = 0; i < kRows; ++i) rows.append(QJsonObject{{"name", QStringLiteral("p%1").arg(i + 1)}, {"points", kRows - i}});
  return QJsonObject{{"league", QJsonObject{{"tier", 1}, {"tierName", "silver"}, {"standings", rows}, {"promote", 3},
                                            {"relegate", 3}}}};
}

// Each slot pairs two new names: slot 3 holds p6 and p7, so 10,000 matches name 20,000 players.
// With rounds at 1 they all belong to one column, the longest a single column gets here.
QJsonObject firstRound() {
  QJsonArray matches;
  for (int i = 0; i < kRows; ++i) {
    matches.append(QJsonObject{{"round", 1}, {"slot", i}, {"a", QStringLiteral("p%1").arg(2 * i)},
                               {"b", QStringLiteral("p%1").arg(2 * i + 1)}, {"status", "pending"}});
  }
  return QJsonObject{{"name", "Cup"}, {"game", "chess"}, {"status", "live"}, {"rounds", 1}, {"matches", matches}};
}

// The sheet and path are the same as for the bracket. This reply has the status open and a plain
// list of names instead of matches, which makes the sheet list entrants.
QJsonObject openCup() {
  QJsonArray players;
  for (int i = 0; i < kRows; ++i) players.append(QStringLiteral("p%1").arg(i));
  return QJsonObject{{"name", "Cup"}, {"game", "chess"}, {"status", "open"}, {"players", players}};
}

// Progress cycles through 0 to 6, so neighbouring cards differ.
QJsonObject manyAchievements() {
  QJsonArray rows;
  for (int i = 0; i < kRows; ++i) rows.append(QJsonObject{{"title", QStringLiteral("a%1").arg(i)}, {"progress", i % 7}});
  return QJsonObject{{"achievements", rows}};
}

// Every match has its own room, so no two rows stand for the same one.
QJsonObject manyLiveMatches() {
  QJsonArray rows;
  for (int i = 0; i < kRows; ++i) {
    rows.append(QJsonObject{{"game", "chess"}, {"room", QStringLiteral("r%1").arg(i)}, {"players", QJsonArray{"a", "b"}}});
  }
  return QJsonObject{{"matches", rows}};
}

QJsonObject manyTournaments() {
  QJsonArray rows;
  for (int i = 0; i < kRows; ++i) {
    rows.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("Cup %1").arg(i)}, {"game", "chess"}, {"status", "open"}});
  }
  return QJsonObject{{"tournaments", rows}};
}

QJsonObject manyPacks() {
  QJsonArray rows;
  for (int i = 0; i < kRows; ++i) {
    rows.append(QJsonObject{{"id", i + 1}, {"kind", "word"}, {"title", QStringLiteral("Pack %1").arg(i)}, {"itemCount", 5}});
  }
  return QJsonObject{{"packs", rows}};
}

class LongListsTest : public GameHubPageEnv {};

}  // namespace

TEST_F(LongListsTest, TenThousandRowsOpenWithRowsBuiltInBatchesAsTheViewScrolls) {
  struct Case {
    const char* name;
    const char* path;
    QJsonObject reply;
    // Runs inside the loop, not while the table is built, so no page exists before its reply is
    // registered.
    std::function<QWidget*()> open;
    // Casts the widget back to the type that open in the same row made; the two must name the same
    // class, as static_cast does not check it.
    std::function<bool(QWidget*)> loaded;
    const char* row;  // a pattern of the rows' names
    const char* scroll;
    int perRow = 1;  // the widgets of that name one built row holds (entrant chips come in groups)
  };
  const QList<Case> cases = {
      {"leaderboard", "/games/leaderboard", rankRows(),
       [this]() -> QWidget* { return open<LeaderboardPage>("/leaderboard"); },
       [](QWidget* w) { return !static_cast<LeaderboardPage*>(w)->loading(); }, "lb_row", "lb_scroll"},
      {"league", "/leagues", divisionRows(),
       [this]() -> QWidget* { return open<LeaguePage>("/league"); },
       [](QWidget* w) { return !static_cast<LeaguePage*>(w)->loading(); }, "lg_row", "lg_scroll"},
      {"bracket", "/tournaments/get", firstRound(),
       [this]() -> QWidget* {
         // The sheet is built directly instead of through a route, but is still kept in page, so
         // the reset at the end of the loop frees it like the others.
         page = std::make_unique<BracketSheet>(container->read(dioProvider), 7, false);
         return page.get();
       },
       [](QWidget* w) { return !static_cast<BracketSheet*>(w)->loading(); }, "tr_match", "tr_bracket"},
      {"entrants of an open cup", "/tournaments/get", openCup(),
       [this]() -> QWidget* {
         // This case counts 8 chips to a row, which raises its limits to 1,600 before scrolling
         // and 3,200 after.
         page = std::make_unique<BracketSheet>(container->read(dioProvider), 7, false);
         return page.get();
       },
       [](QWidget* w) { return !static_cast<BracketSheet*>(w)->loading(); }, "tr_entrant", "tr_entrants_scroll", 8},
      {"achievements", "/achievements", manyAchievements(),
       [this]() -> QWidget* { return open<AchievementsPage>("/achievements"); },
       [](QWidget* w) { return !static_cast<AchievementsPage*>(w)->loading(); }, "ach_card", "ach_scroll"},
      {"live matches", "/matchmaking/live", manyLiveMatches(),
       [this]() -> QWidget* { return open<LiveMatchesPage>("/live"); },
       [](QWidget* w) { return !static_cast<LiveMatchesPage*>(w)->loading(); }, "live_row", "live_scroll"},
      {"tournaments", "/tournaments", manyTournaments(),
       [this]() -> QWidget* { return open<TournamentsPage>("/tournaments/g1"); },
       [](QWidget* w) { return !static_cast<TournamentsPage*>(w)->loading(); }, "tr_card", "tr_scroll"},
      {"content packs", "/contentpacks", manyPacks(),
       [this]() -> QWidget* {
         page = std::make_unique<ContentPacksPage>(std::function<void()>{});
         return page.get();
       },
       [](QWidget* w) { return !static_cast<ContentPacksPage*>(w)->loading(); }, "cp_tile_\\d+", "cp_list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before open, because opening starts the load.
    service.on("GET", c.path, FakeReply::json(c.reply));
    QWidget* shown = c.open();
    ASSERT_NE(shown, nullptr);
    // How many rows get built depends on the height of the view, so every page is given the same
    // size.
    shown->resize(820, 560);
    shown->show();
    ASSERT_TRUE(spinUntil([&] { return c.loaded(shown); }));
    // Let queued work such as layout run before counting, so the first count is a settled one.
    QApplication::processEvents();
    // Anchored at the start only: any widget whose name begins with the pattern is counted. The
    // content pack tiles need this form, since each name ends in its own number.
    const QRegularExpression rowName(QStringLiteral("^%1$").arg(QString::fromLatin1(c.row)));
    const auto built = [&] { return int(shown->findChildren<QWidget*>(rowName).size()); };
    const int first = built();
    EXPECT_GT(first, 0) << "the first rows stand";
    // The division comes first: 10,000 / 50 is 200, then times the widgets per row. A page that
    // built everything would hold at least 10,000.
    EXPECT_LT(first, kRows / 50 * c.perRow) << "only a batch or a few of 10,000";
    auto* scroll = shown->findChild<QScrollArea*>(QString::fromLatin1(c.scroll));
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // A single jump to the end as it stands now. The maximum covers what has been laid out so far,
    // so this asks for more rows, not for the whole list.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const int after = built();
    EXPECT_GT(after, first) << "scrolling to the end builds the next batch";
    // Twice the first limit, 400 for most pages: one jump may add a batch but must not set off
    // building the rest.
    EXPECT_LT(after, kRows / 25 * c.perRow);
    // Destroy this page before the next case registers its reply and fills the same member. The
    // pointers shown, scroll and bar are dead from here on.
    page.reset();
  }
}
