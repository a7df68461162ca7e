// The global match card of a voice channel and its entry: the title and
// join button by key, one join per press, the voice question either way,
// and one leave when the match page closes.
#include "features/games/matchmaking/presentation/global_entry_panel.h"
#include "without_room_page.h"

#include "core/app_kernel/app_settings.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/games/matchmaking/mm_test_env.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Checks the card that a voice channel shows for a global match, and what its join button sets
// off. The activity key decides the title and whether there is a button. A press marks the card
// busy, asks the voice question, posts the join and opens the match page; the card stays busy
// until that page closes. The voice answer decides whether the shared VoiceSession moves into the
// match, and in both cases exactly one leave must follow. Join replies are set before the press.
class GlobalEntryPanelTest : public MmTestEnv {
 protected:
  GlobalEntryPanelTest() { AppSettings::mmAdultConfirmed = true; }

  // Goes through activityCardFor, so the choice of card by key is tested too. The cast gives null
  // if another kind of card was built. The window is passed as parent.
  GlobalEntryPanel* card(const QString& key) {
    GameActivitySession game;
    game.gameKey = key;
    QWidget* made = activityCardFor(key, game, VoiceSession::instance(), "c-lounge", &window);
    made->show();
    return qobject_cast<GlobalEntryPanel*>(made);
  }
  static QString title(QWidget* panel) { return panel->findChild<QLabel*>("globalEntryTitle")->text(); }
  // Null when the card has no join button, which the key table relies on.
  static QPushButton* joinButton(QWidget* panel) { return panel->findChild<QPushButton*>("globalEntryJoin"); }
};

// The title needs a known game, the button also a match room in the key and a page for that game.
TEST_F(GlobalEntryPanelTest, TheKeyDecidesTitleAndJoin) {
  const WithoutRoomPage noPool(QStringLiteral("pool"));
  struct Case {
    const char* key;
    QString title;
    bool join;
  };
  const QString globe = QStringLiteral("🌐 ");
  const QString prefix = L10n::t("mm_global_prefix") + ' ';
  // In "global:chess:mm:3" the game is chess and the room "mm:3". Without the room part the title
  // stays but the button goes. An unknown game falls back to the general title, without the
  // prefix.
  const Case cases[] = {
      {"global:chess:mm:3", globe + prefix + L10n::t("game_chess"), true},
      {"global:chess", globe + prefix + L10n::t("game_chess"), false},
      {"global:backgammon:mm:1", globe + prefix + L10n::t("game_backgammon"), true},
      {"global:poker:mm:3", globe + prefix + L10n::t("pk_title"), true},
      {"global:caravan:mm:3", globe + prefix + L10n::t("cv_title"), true},
      {"global:pool:mm:3", globe + prefix + L10n::t("pool_title"), false},  // no page here
      {"global:nogame:mm:3", globe + L10n::t("mm_title"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    GlobalEntryPanel* panel = card(c.key);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(title(panel), c.title);
    EXPECT_EQ(joinButton(panel) != nullptr, c.join);
    // Removes the card before the next row, so cards do not pile up on the window.
    delete panel;
  }
}

// Dismissing the voice question is not a cancel: the match is still joined, just without moving
// the voice.
TEST_F(GlobalEntryPanelTest, OneJoinKeepingTheChannelVoiceThenOneLeave) {
  service.on("POST", "/matchmaking/join",
             FakeReply::json(QJsonObject{{"token", "mt"}, {"url", "loopback://media/mm:3"}, {"group", ""}}));
  GlobalEntryPanel* panel = card("global:chess:mm:3");
  joinButton(panel)->click();
  // The second press comes before the event loop has run, so it must be stopped by the busy state
  // set in the first one. The join count of 1 below proves it.
  joinButton(panel)->click();
  EXPECT_TRUE(panel->busy());
  // Closing the question without a choice keeps the voice where it is.
  ASSERT_TRUE(answerMmDialog("matchVoiceQuestion", QDialog::Rejected));
  ASSERT_TRUE(spinUntil([&] { return layer() != nullptr; }));
  EXPECT_EQ(service.count("POST", "/matchmaking/join"), 1);
  // The key's room "mm:3" is sent as the bare id "3".
  EXPECT_EQ(service.last("POST", "/matchmaking/join")->jsonObject(), QJsonObject({{"matchId", "3"}}));
  ASSERT_NE(layerPage<BoardGamePage>(), nullptr);
  EXPECT_EQ(layerPage<BoardGamePage>()->channel(), "mm:3");
  EXPECT_FALSE(VoiceSession::instance().inMatch());
  layer()->close();
  // Busy lasts as long as the match page, not just the join request, so it clears only after the
  // layer is closed.
  ASSERT_TRUE(spinUntil([&] { return !panel->busy(); }));
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
  EXPECT_TRUE(joinButton(panel)->isEnabled());
}

// With the voice moved, both the voice room and the closing page could end the match; together
// they must send one leave.
TEST_F(GlobalEntryPanelTest, MovingTheVoiceLeavesThroughTheVoiceRoom) {
  // The group "a" must reach the voice session, where matchGroup is checked below.
  service.on("POST", "/matchmaking/join",
             FakeReply::json(QJsonObject{{"token", "mt"}, {"url", "loopback://media/mm:3"}, {"group", "a"}}));
  GlobalEntryPanel* panel = card("global:chess:mm:3");
  joinButton(panel)->click();
  // Answer 1 moves the voice into the match; 2 keeps it where it is.
  ASSERT_TRUE(answerMmDialog("matchVoiceQuestion", 1));
  ASSERT_TRUE(spinUntil([&] { return layer() != nullptr; }));
  EXPECT_TRUE(VoiceSession::instance().inMatch());
  EXPECT_EQ(VoiceSession::instance().channelId(), "mm:3");
  EXPECT_EQ(VoiceSession::instance().matchGroup(), "a");
  layer()->close();
  ASSERT_TRUE(spinUntil([&] { return !panel->busy(); }));
  EXPECT_FALSE(VoiceSession::instance().inMatch());
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
  // A second leave would come late, so pending events are handled before counting again.
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/matchmaking/leave"), 1);
}

// The voice question comes before the join, so it must be answered even though the join then
// fails.
TEST_F(GlobalEntryPanelTest, AGoneMatchSaysSoWithoutALeave) {
  service.on("POST", "/matchmaking/join", FakeReply::error("match_gone", 404));
  GlobalEntryPanel* panel = card("global:chess:mm:3");
  joinButton(panel)->click();
  ASSERT_TRUE(answerMmDialog("matchVoiceQuestion", 2));
  // The card must become usable again after a failure; by then the flow is over and the zero below
  // is final.
  ASSERT_TRUE(spinUntil([&] { return !panel->busy(); }));
  EXPECT_EQ(layer(), nullptr);
  EXPECT_EQ(service.count("POST", "/matchmaking/leave"), 0);
}

// Draws the card at the size of a narrow strip, then the voice question it raises.
TEST_F(GlobalEntryPanelTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QStringList paths = saveShots({QStringLiteral("global_entry_panel"),
                                 [&](QWidget* host) -> QWidget* {
                                   GameActivitySession game;
                                   game.gameKey = "global:chess:mm:3";
                                   return activityCardFor(game.gameKey, game, VoiceSession::instance(), "c", host);
                                 },
                                 {QSize(820, 72)},
                                 {}});
  paths += saveShots({QStringLiteral("match_voice_question"),
                      [&](QWidget* host) -> QWidget* {
                        GameActivitySession game;
                        game.gameKey = "global:chess:mm:3";
                        auto* panel = qobject_cast<GlobalEntryPanel*>(
                            activityCardFor(game.gameKey, game, VoiceSession::instance(), "c", host));
                        // Calls join directly instead of pressing the button; the dialog it raises
                        // is the widget to draw, not the card.
                        panel->join();
                        spinUntil([] { return shownMmDialog("matchVoiceQuestion") != nullptr; });
                        return shownMmDialog("matchVoiceQuestion");
                      },
                      {},
                      {}});
  expectShots(paths, 2);
}

}  // namespace
