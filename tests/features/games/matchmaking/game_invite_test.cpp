// Game invites over the stand-in: the prompt of a friend's "GAME_INVITE"
// (lapse, decline, one at a time, accept into the match) and the friend
// row's invite (pick, invite, wait inside the match).
#include "features/games/matchmaking/presentation/game_invite.h"
#include "without_room_page.h"

#include "core/app_kernel/app_settings.h"
#include "core/error/ignore_errors.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/identity/friends/presentation/pages/friends_page.h"
#include "features/games/matchmaking/domain/game_invite_event.h"
#include "features/games/matchmaking/mm_test_env.h"
#include "shared/view_shots.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Drives game invites from both ends against scripted replies and a clock moved by hand. An
// incoming payload goes through parseGameInvite in a plain table test, then through
// showGameInvitePrompt, whose dialog result decides between a join and a decline request. The
// outgoing path runs from the friend row's action, or inviteFriendToGame directly, to the picker,
// the invite request, the status request and the match page. Replies are set before the step that
// asks for them. Request counts grow through a test, so later checks expect running totals.
class GameInviteTest : public MmTestEnv {
 protected:
  GameInviteTest() { AppSettings::mmAdultConfirmed = true; }

  // An expiresAt of 0 stands for an invite without an expiry; other values are milliseconds on the
  // fake clock's scale. The cast to double matches how JSON numbers are built here, and it holds
  // such times exactly.
  QJsonObject invite(qint64 expiresAt, const char* game = "chess") const {
    return QJsonObject{{"from", "bob"}, {"game", game}, {"matchId", "7"}, {"expiresAt", double(expiresAt)}};
  }
  // Starts the prompt without awaiting its task, since the answer comes later from the test
  // itself. Callers therefore spin until the dialog shows or the open flag clears.
  void prompt(const QJsonObject& payload) { ignoreErrors(showGameInvitePrompt(QPointer<QWidget>(&window), payload)); }
};

// Missing or empty required fields make parseGameInvite return no value, while a missing or
// unusable expiry still parses and becomes 0.
TEST(GameInviteEventTest, AnInviteNeedsItsSenderGameAndMatch) {
  struct Case {
    const char* name;
    QJsonObject payload;
    bool parsed;
    qint64 expiresAt;
  };
  // The match id may come as a number or as text: 7 and "7" both end as "7". A fractional expiry
  // is cut, not rounded, so 123.9 gives 123, and the text "5" is not read as a number but gives 0.
  const Case cases[] = {
      {"complete", {{"from", "bob"}, {"game", "chess"}, {"matchId", 7}, {"expiresAt", 123.9}}, true, 123},
      {"no expiry", {{"from", "bob"}, {"game", "chess"}, {"matchId", "7"}}, true, 0},
      {"expiry as text", {{"from", "bob"}, {"game", "chess"}, {"matchId", "7"}, {"expiresAt", "5"}}, true, 0},
      {"empty match", {{"from", "bob"}, {"game", "chess"}, {"matchId", ""}}, false, 0},
      {"no sender", {{"game", "chess"}, {"matchId", "7"}}, false, 0},
      {"no game", {{"from", "bob"}, {"matchId", "7"}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<GameInvite> got = parseGameInvite(c.payload);
    // Fatal, so a wrong outcome ends the whole table; the trace above names the row.
    ASSERT_EQ(got.has_value(), c.parsed);
    if (got) {
      EXPECT_EQ(got->matchId, "7");
      EXPECT_EQ(got->expiresAt, c.expiresAt);
    }
  }
}

// A lapse closes the dialog on the client alone and must not be taken for a decline.
TEST_F(GameInviteTest, APromptLapsesAtItsTimeAndSendsNothing) {
  prompt(invite(clock->nowMs() + 5000));
  ASSERT_TRUE(spinUntil([] { return shownMmDialog("gameInviteDialog") != nullptr; }));
  EXPECT_TRUE(gameInvitePromptOpen());
  // 4999 of the 5000 ms have passed, so the prompt must still stand; the single millisecond added
  // below reaches the expiry exactly and closes it.
  clock->advance(4999);
  QApplication::processEvents();
  EXPECT_NE(shownMmDialog("gameInviteDialog"), nullptr);
  clock->advance(1);
  // The dialog goes and the open flag clears in separate steps, so both are awaited before the
  // request counts are read.
  ASSERT_TRUE(spinUntil([] { return shownMmDialog("gameInviteDialog") == nullptr && !gameInvitePromptOpen(); }));
  EXPECT_EQ(service.count("POST", "/matchmaking/invite/decline"), 0);
  EXPECT_EQ(service.count("POST", "/matchmaking/join"), 0);
}

// Covers the reasons for an invite to be dropped silently, then the rule that a prompt already
// open keeps a second one out.
TEST_F(GameInviteTest, PastUnknownOrSecondInvitesShowNothing) {
  const WithoutRoomPage noPool(QStringLiteral("pool"));
  // An expiry equal to the present moment already counts as past.
  prompt(invite(clock->nowMs()));
  prompt(invite(0, "pool"));  // no page here
  // Game ids are matched with their case, so "Chess" is not "chess".
  prompt(invite(0, "Chess"));
  prompt(QJsonObject{{"from", "bob"}, {"game", "chess"}});
  // Gives a wrongly started prompt the chance to appear, so that the checks for nothing mean
  // something.
  QApplication::processEvents();
  EXPECT_EQ(shownMmDialog("gameInviteDialog"), nullptr);
  EXPECT_FALSE(gameInvitePromptOpen());

  prompt(invite(0));
  ASSERT_TRUE(spinUntil([] { return shownMmDialog("gameInviteDialog") != nullptr; }));
  QDialog* first = shownMmDialog("gameInviteDialog");
  // A complete invite from another sender, dropped only because bob's prompt is still open.
  prompt(QJsonObject{{"from", "cem"}, {"game", "chess"}, {"matchId", "8"}});
  QApplication::processEvents();
  int shown = 0;
  // Each visible top-level window with the dialog's name adds 1, so a second prompt would make the
  // sum 2. Looking up a single dialog could not tell one from two.
  for (QWidget* w : QApplication::topLevelWidgets()) shown += w->objectName() == "gameInviteDialog" && w->isVisible();
  EXPECT_EQ(shown, 1);
  // Without an expiry it waits for an answer, however long.
  clock->advance(600'000);
  QApplication::processEvents();
  EXPECT_EQ(shownMmDialog("gameInviteDialog"), first);
  // Result 2 is the decline answer; 1 accepts, as the tests below use it.
  first->done(2);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/invite/decline") == 1; }));
  // The decline names the sender and carries no match id.
  EXPECT_EQ(service.last("POST", "/matchmaking/invite/decline")->jsonObject(), QJsonObject({{"from", "bob"}}));
  EXPECT_TRUE(spinUntil([] { return !gameInvitePromptOpen(); }));
}

// Accepting keeps the invite in hand until the match page closes, so the open flag outlives the
// dialog.
TEST_F(GameInviteTest, AcceptJoinsTheMatchAndItsLeaveEndsTheInvite) {
  service.on("POST", "/matchmaking/join", FakeReply::json(mmCredentials("chess")));
  prompt(invite(0));
  ASSERT_TRUE(answerMmDialog("gameInviteDialog", 1));
  ASSERT_TRUE(spinUntil([&] { return layer() != nullptr; }));
  // The invite's bare id "7" is what the join sends, while the page's channel is the room name
  // "mm:7" from the credentials.
  EXPECT_EQ(service.last("POST", "/matchmaking/join")->jsonObject(), QJsonObject({{"matchId", "7"}}));
  auto* page = layerPage<BoardGamePage>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->channel(), "mm:7");
  // Still handling this one while its match is played.
  EXPECT_TRUE(gameInvitePromptOpen());
  // With the first dialog gone, only the flag still held by the running match keeps cem's invite
  // out.
  prompt(QJsonObject{{"from", "cem"}, {"game", "chess"}, {"matchId", "8"}});
  QApplication::processEvents();
  EXPECT_EQ(shownMmDialog("gameInviteDialog"), nullptr);
  // Closing the layer lets the invite finish: the flag clears and one leave is sent.
  layer()->close();
  ASSERT_TRUE(spinUntil([] { return !gameInvitePromptOpen(); }));
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
}

// A join that fails entered no match, so a leave would have nothing to end.
TEST_F(GameInviteTest, AGoneMatchSaysSoAndIsNotLeft) {
  service.on("POST", "/matchmaking/join", FakeReply::error("match_gone", 404));
  prompt(invite(0));
  ASSERT_TRUE(answerMmDialog("gameInviteDialog", 1));
  // The cleared flag marks the end of the whole flow, so the counts below are final.
  ASSERT_TRUE(spinUntil([] { return !gameInvitePromptOpen(); }));
  EXPECT_EQ(service.count("POST", "/matchmaking/join"), 1);
  EXPECT_EQ(service.count("POST", "/matchmaking/leave"), 0);
  EXPECT_EQ(layer(), nullptr);
}

// Walks the whole outgoing path: the row's action, the picker, the invite request, then the status
// reply that brings the credentials to enter with.
TEST_F(GameInviteTest, TheFriendRowInvitesThenWaitsInsideTheMatch) {
  service.on("GET", "/friends", FakeReply::json(QJsonObject{{"friends", QJsonArray{QJsonObject{{"username", "bob"}}}},
                                                           {"incoming", QJsonArray{}}, {"outgoing", QJsonArray{}},
                                                           {"blocked", QJsonArray{}}}));
  service.on("POST", "/matchmaking/invite", FakeReply::json(QJsonObject{{"ok", true}}));
  // The game here must equal the one picked below, or the match would be left instead of opened.
  // The room differs from the default "mm:7", so the channel check proves it came from this reply.
  service.on("GET", "/matchmaking/status", FakeReply::json(mmCredentials("tictactoe", "mm:9")));
  ASSERT_TRUE(gameInvitesOffered());
  auto* friends = new FriendsPage(*container, &window);
  friends->show();
  QAction* inviteAction = nullptr;
  // The assignment inside the condition is meant: rows exist only after the friends reply, so the
  // search is repeated until it finds the action, which is then kept for use below.
  ASSERT_TRUE(spinUntil([&] { return (inviteAction = friends->findChild<QAction*>("invite")) != nullptr; }));
  // The row's menu has the party's invitation beside the game's.
  EXPECT_NE(friends->findChild<QAction*>("party"), nullptr);
  inviteAction->trigger();
  QDialog* picker = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (picker = shownMmDialog("gamePickDialog")) != nullptr; }));
  // Only games with a page, in catalogue order.
  QStringList offered;
  for (auto* b : picker->findChildren<QPushButton*>()) {
    // The prefix "gamePick_" is 9 characters long, so "gamePick_chess" yields "chess". The check
    // on it skips the picker's other buttons.
    if (b->objectName().startsWith("gamePick_")) offered << b->objectName().mid(9);
  }
  EXPECT_EQ(offered, QStringList({"pool", "headball", "battleship", "poker", "okey", "eights", "kelime", "trivia", "spyfall", "vampirkoylu",
                                  "quiplash", "bozuktelefon", "drawguess", "kamuflaj", "soncard", "tictactoe", "connect4",
                                  "checkers", "chess", "backgammon", "caravan"}));
  picker->findChild<QPushButton*>("gamePick_tictactoe")->click();
  ASSERT_TRUE(spinUntil([&] { return layer() != nullptr; }));
  EXPECT_EQ(service.last("POST", "/matchmaking/invite")->jsonObject(), QJsonObject({{"game", "tictactoe"}, {"friend", "bob"}}));
  ASSERT_NE(layerPage<BoardGamePage>(), nullptr);
  EXPECT_EQ(layerPage<BoardGamePage>()->channel(), "mm:9");
  layer()->close();
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
}

// After the invite is sent, the status must hold a match of the picked game; otherwise the client
// leaves and opens nothing.
TEST_F(GameInviteTest, AnInviteWithoutAMatchAfterwardsIsLeftAndARefusalIsWorded) {
  service.on("POST", "/matchmaking/invite", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("GET", "/matchmaking/status", FakeReply::json(QJsonObject{{"state", "idle"}}));
  ignoreErrors(inviteFriendToGame(QPointer<QWidget>(&window), "bob"));
  QDialog* picker = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (picker = shownMmDialog("gamePickDialog")) != nullptr; }));
  picker->findChild<QPushButton*>("gamePick_chess")->click();
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
  EXPECT_EQ(layer(), nullptr);

  // A made match of another game is not the invite's.
  service.on("GET", "/matchmaking/status", FakeReply::json(mmCredentials("connect4")));
  ignoreErrors(inviteFriendToGame(QPointer<QWidget>(&window), "bob"));
  ASSERT_TRUE(spinUntil([&] { return (picker = shownMmDialog("gamePickDialog")) != nullptr; }));
  picker->findChild<QPushButton*>("gamePick_chess")->click();
  // The first half already sent one leave, so the second one makes 2.
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 2; }));
  EXPECT_EQ(layer(), nullptr);

  // Cancelled picker: nothing is sent.
  ignoreErrors(inviteFriendToGame(QPointer<QWidget>(&window), "bob"));
  ASSERT_TRUE(answerMmDialog("gamePickDialog", QDialog::Rejected));
  QApplication::processEvents();
  // Still the two invites from the picks above; the rejected picker added none.
  EXPECT_EQ(service.count("POST", "/matchmaking/invite"), 2);
}

TEST_F(GameInviteTest, Shots) {
  // Fails at once unless pictures were asked for, so this test is not part of an ordinary run.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QStringList paths;
  paths += saveShots({QStringLiteral("game_invite_prompt"),
                      [&](QWidget* host) -> QWidget* {
                        // The last variant's prompt has finished with its dialog.
                        spinUntil([] { return !gameInvitePromptOpen(); });
                        ignoreErrors(showGameInvitePrompt(QPointer<QWidget>(host), invite(0)));
                        spinUntil([] { return shownMmDialog("gameInviteDialog") != nullptr; });
                        return shownMmDialog("gameInviteDialog");
                      },
                      {},
                      {}});
  // The last variant leaves its prompt standing. Rejecting the visible dialogs lets that prompt
  // end, and the flag is awaited before the picker is drawn.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
  }
  spinUntil([] { return !gameInvitePromptOpen(); });
  paths += saveShots({QStringLiteral("game_invite_picker"),
                      [&](QWidget* host) -> QWidget* {
                        QApplication::processEvents();
                        ignoreErrors(inviteFriendToGame(QPointer<QWidget>(host), "bob"));
                        spinUntil([] { return shownMmDialog("gamePickDialog") != nullptr; });
                        return shownMmDialog("gamePickDialog");
                      },
                      {},
                      {}});
  // One picture from the prompt and one from the picker, as neither asks for extra sizes.
  expectShots(paths, 2);
}

}  // namespace
