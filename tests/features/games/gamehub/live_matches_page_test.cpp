/*
 * Checks how a match's players become one line of text, then drives the live matches page against
 * canned answers to GET /matchmaking/live. The page tests open the route, wait for loading() to
 * turn false, and compare both the widgets and the page's own matches(). Some swap the registered
 * reply and load again, to see which replies replace the list and which leave it alone. The last
 * one follows a watch button to the full-screen layer, which is looked up by room.
 */
#include "features/games/live/presentation/live_matches_page.h"

#include "core/app_kernel/l10n.h"
#include "features/games/live/domain/live_match_line.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "features/games/gamehub/game_hub_test_env.h"
#include "shared/widgets/full_screen_layer.h"
#include "support/client_replies.h"

#include <QJsonArray>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// An empty players array is allowed; the reply tests use it where only the number of rows matters.
QJsonObject liveMatch(const char* game, const char* room, QJsonArray players) {
  return QJsonObject{{"game", game}, {"room", room}, {"players", players}};
}

FakeReply liveList(QJsonArray matches) { return FakeReply::json(QJsonObject{{"matches", matches}}); }

class LiveMatchesPageTest : public GameHubPageEnv {};

}  // namespace

TEST(LiveMatchLine, TwoPlayersFaceEachOtherAndAnyOtherCountIsAList) {
  EXPECT_EQ(livePlayerLine({"ann", "ben"}), "ann  vs  ben");
  EXPECT_EQ(livePlayerLine({"ann", "ben", "cem"}), "ann, ben, cem");
  EXPECT_EQ(livePlayerLine({"ann"}), "ann");
  EXPECT_EQ(livePlayerLine({}), "");
  // Entries that are not strings are turned into text, so the number 7 becomes "7". A players
  // value that is not an array gives no names at all.
  EXPECT_EQ(livePlayers(QJsonObject{{"players", QJsonArray{"a", 7}}}), QStringList({"a", "7"}));
  EXPECT_TRUE(livePlayers(QJsonObject{{"players", "a"}}).isEmpty());
}

TEST_F(LiveMatchesPageTest, TheRouteListsTheRunningMatchesWithTheirGame) {
  EXPECT_TRUE(routeOffered(appShellPorts(), "/live"));
  // The second game has no entry in the catalogue, so its row must fall back to the raw id, and it
  // still gets a watch button.
  service.on("GET", "/matchmaking/live",
             liveList({liveMatch("chess", "mm:1", {"ann", "ben"}), liveMatch("nogame", "mm:2", {"a", "b", "c"})}));
  auto* live = open<LiveMatchesPage>("/live");
  ASSERT_NE(live, nullptr);
  ASSERT_TRUE(spinUntil([&] { return !live->loading(); }));
  EXPECT_EQ(texts("live_row_title"), QStringList({"ann  vs  ben", "a, b, c"}));
  const QStringList games = texts("live_row_game");
  ASSERT_EQ(games.size(), 2);
  EXPECT_EQ(games.at(1), t("live_now") + " · nogame");
  EXPECT_EQ(page->findChildren<QPushButton*>("live_watch").size(), 2);
}

TEST_F(LiveMatchesPageTest, EachReplyShapeEitherReplacesTheListOrKeepsIt) {
  struct Case {
    const char* name;
    FakeReply reply;
    int rows;
  };
  // Each case starts from one shown match, so the row count tells the outcomes apart: 1 means the
  // list was kept, 0 that it was emptied, 2 that it was replaced.
  const QList<Case> cases{
      {"an error reply has no list", FakeReply::error("nope", 403), 0},
      {"a body that is not an object keeps it", FakeReply::raw("<html>", 502, "text/html"), 1},
      {"a dropped connection keeps it", FakeReply::dropped(), 1},
      {"a new list replaces it", liveList({liveMatch("chess", "mm:3", {}), liveMatch("chess", "mm:4", {})}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Register the one-match reply again for every case, since the case before left its own reply
    // in place.
    service.on("GET", "/matchmaking/live", liveList({liveMatch("chess", "mm:1", {"ann", "ben"})}));
    auto* live = open<LiveMatchesPage>("/live");
    ASSERT_TRUE(spinUntil([&] { return !live->loading(); }));
    service.on("GET", "/matchmaking/live", c.reply);
    page->findChild<QToolButton*>("live_refresh")->click();
    ASSERT_TRUE(spinUntil([&] { return !live->loading(); }, 8000));
    EXPECT_EQ(live->matches().size(), c.rows);
    // The empty notice must stand exactly when there are no rows, so a kept list may not show it.
    EXPECT_EQ(page->findChild<QLabel*>("live_empty") != nullptr, c.rows == 0);
  }
}

// Two refreshes overlap: each reply is drawn as it comes, so the one that
// comes last stays, even when its load began first.
TEST_F(LiveMatchesPageTest, WhicheverReplyComesLastWins) {
  int calls = 0;
  service.on("GET", "/matchmaking/live", [&calls](const RecordedRequest&) {
    ++calls;
    // Request 1 gives the old room, request 2 hangs until it is released, and request 3 gives the
    // new room.
    if (calls == 2) return FakeReply::held();
    return liveList({liveMatch("chess", calls == 1 ? "mm:old" : "mm:new", {"ann", "ben"})});
  });
  auto* live = open<LiveMatchesPage>("/live");
  ASSERT_TRUE(spinUntil([&] { return !live->loading(); }));
  live->load();
  // Without this wait the third load could reach the service first and be the one held.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  live->load();
  // Loading ends with the newer reply although the older request is still open.
  ASSERT_TRUE(spinUntil([&] { return calls == 3 && !live->loading(); }));
  ASSERT_EQ(live->matches().size(), 1);
  EXPECT_EQ(live->matches().first().value("room").toString(), "mm:new");
  service.releaseHeld(liveList({liveMatch("pool", "mm:late", {"cem", "dil"})}));
  // Wait for the client to finish the late reply and let its handler run; before that the list
  // would still show the new room.
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  QApplication::processEvents();
  ASSERT_EQ(live->matches().size(), 1);
  EXPECT_EQ(live->matches().first().value("room").toString(), "mm:late");
  EXPECT_FALSE(live->loading());
}

TEST_F(LiveMatchesPageTest, WatchingOpensTheGamesPageOnTheRoomWithoutARequest) {
  service.on("GET", "/matchmaking/live",
             liveList({liveMatch("nogame", "mm:9", {"a", "b"}), liveMatch("chess", "mm:1", {"ann", "ben"})}));
  auto* live = open<LiveMatchesPage>("/live");
  page->resize(820, 560);
  page->show();
  ASSERT_TRUE(spinUntil([&] { return !live->loading(); }));
  const QList<QPushButton*> watch = page->findChildren<QPushButton*>("live_watch");
  ASSERT_EQ(watch.size(), 2);
  // Drop the requests made while opening, so the counts below cover the clicks alone.
  service.clearLog();
  // Buttons come in row order, so the first belongs to the unknown game and the second to chess.
  watch.at(0)->click();
  EXPECT_EQ(FullScreenLayer::showing("mm:9"), nullptr) << "a game outside the catalogue opens nothing";
  watch.at(1)->click();
  FullScreenLayer* layer = FullScreenLayer::showing("mm:1");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(service.count("POST", "/matchmaking/join"), 0);
  EXPECT_EQ(service.count("GET", "/matchmaking/status"), 0);
  // Layers are found by room through a static lookup, so close this one rather than leave it
  // showing.
  layer->close();
}
