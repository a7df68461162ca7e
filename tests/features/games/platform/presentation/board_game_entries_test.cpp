// The board games' cards above the voice controls: which key gets which
// card, and what "cv_join" puts into the channel game slot.
#include "core/game_slot/channel_game_slot.h"
#include "core/server/server_config.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/platform/presentation/board_game_entries.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/backgammon/presentation/backgammon_entry.h"
#include "features/games/backgammon/presentation/backgammon_page.h"
#include "features/games/battleship/presentation/battleship_entry.h"
#include "features/games/battleship/presentation/battleship_page.h"
#include "features/games/checkers/presentation/checkers_entry.h"
#include "features/games/checkers/presentation/checkers_page.h"
#include "features/games/chess/presentation/chess_entry.h"
#include "features/games/chess/presentation/chess_page.h"
#include "features/games/connect4/presentation/connect4_entry.h"
#include "features/games/connect4/presentation/connect4_page.h"
#include "features/games/tictactoe/presentation/tictactoe_entry.h"
#include "shared/game_ui/game_activity_gate.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/fake_service.h"
#include "support/voice_session_as.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tavrune {
namespace {

class BoardGameEntryPanelTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testing::pointApiAt(service.baseUrl());
    voice = testing::voiceSessionAs(service, QStringLiteral("alice"));
    // What the games' pages files do at start-up.
    registerBoardGameEntry(chessEntry());
    registerBoardGameEntry(connect4Entry());
    registerBoardGameEntry(tictactoeEntry());
    registerBoardGameEntry(backgammonEntry());
    registerBoardGameEntry(checkersEntry());
    registerBoardGameEntry(battleshipEntry());
  }
  void TearDown() override {
    if (channelGame().value()) closeChannelGame(channelGame().value()->channel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    voice.reset();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  QWidget* card(const QString& key) {
    return activityCardFor(key, GameActivitySession{key, QStringLiteral("bob")}, *voice, QStringLiteral("vc-1"),
                           window());
  }
  static QWidget* slotPage() {
    auto* gate = qobject_cast<GameActivityGate*>(channelGame().value()->view.data());
    return gate ? gate->child() : nullptr;
  }

  testing::FakeService service;
  std::unique_ptr<VoiceSession> voice;
};

// "global:" keys belong to the matchmaking card once that feature has
// registered it; GlobalEntryPanelTest covers them with the app's pages.
TEST_F(BoardGameEntryPanelTest, TheKeyChoosesTheCard) {
  struct Case {
    const char* key;
    const char* game;  // nullptr: the activities panel
  };
  const Case cases[] = {
      {"chess", "chess"},
      {"chess#1780000000000", "chess"},
      {"connect4", "connect4"},
      {"tictactoe#5", "tictactoe"},
      {"chessboard", nullptr},
      {"checkers", "checkers"},
      {"backgammon#7", "backgammon"},
      {"battleship", "battleship"},
      {"battleship#3", "battleship"},
      {"battleships", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::unique_ptr<QWidget> shown(card(QString::fromLatin1(c.key)));
    auto* panel = qobject_cast<GameEntryPanel*>(shown.get());
    if (c.game) {
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(panel->look().gameKey, QString::fromLatin1(c.game));
      EXPECT_EQ(panel->findChild<QLabel*>("gameEntryTitle")->text(), L10n::t(panel->look().titleKey));
      EXPECT_EQ(panel->findChild<QPushButton*>("gameEntryJoin")->text(), L10n::t(QStringLiteral("cv_join")));
    } else {
      EXPECT_EQ(panel, nullptr);
      EXPECT_NE(qobject_cast<ActivityGamePanel*>(shown.get()), nullptr);
    }
  }
}

// Join opens the page behind its gate; a second join of the same game keeps
// the open page (and its connection); another game's join replaces it.
TEST_F(BoardGameEntryPanelTest, JoinOpensOnceAndAnotherGameReplaces) {
  QWidget* chess = card(QStringLiteral("chess#1"));
  chess->show();
  QTest::mouseClick(chess->findChild<QPushButton*>("gameEntryJoin"), Qt::LeftButton);
  ASSERT_TRUE(channelGame().value().has_value());
  EXPECT_EQ(channelGame().value()->channel, QStringLiteral("vc-1"));
  QPointer<QWidget> first = slotPage();
  ASSERT_NE(qobject_cast<ChessPage*>(first.data()), nullptr);
  const QPointer<QObject> gate = channelGame().value()->view;

  QTest::mouseClick(chess->findChild<QPushButton*>("gameEntryJoin"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(channelGame().value()->view, gate);
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(slotPage(), first.data());

  QWidget* four = card(QStringLiteral("connect4"));
  QTest::mouseClick(four->findChild<QPushButton*>("gameEntryJoin"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(qobject_cast<Connect4Page*>(slotPage()), nullptr);
  EXPECT_TRUE(first.isNull());

  QWidget* dice = card(QStringLiteral("backgammon"));
  QTest::mouseClick(dice->findChild<QPushButton*>("gameEntryJoin"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(qobject_cast<BackgammonPage*>(slotPage()), nullptr);
  QWidget* discs = card(QStringLiteral("checkers#2"));
  QTest::mouseClick(discs->findChild<QPushButton*>("gameEntryJoin"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(qobject_cast<CheckersPage*>(slotPage()), nullptr);
  QWidget* fleet = card(QStringLiteral("battleship#4"));
  QTest::mouseClick(fleet->findChild<QPushButton*>("gameEntryJoin"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(qobject_cast<BattleshipPage*>(slotPage()), nullptr);
}

// The card and page wear the game's own green; the picker keeps its blue.
TEST(BattleshipEntryTest, TheCardKeepsItsColoursAndTexts) {
  const BoardGameEntry entry = battleshipEntry();
  EXPECT_EQ(entry.colour, QColor(0xFF3FC98F));
  EXPECT_EQ(entry.background, QColor(0xFF11202B));
  EXPECT_EQ(entry.titleKey, "bs_title");
  EXPECT_EQ(entry.taglineKey, "bs_tagline");
  EXPECT_EQ(entry.icon, "sailing");
}

TEST_F(BoardGameEntryPanelTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  testing::expectShots(testing::saveViewShots(
      QStringLiteral("board_game_card"), [&] { return card(QStringLiteral("chess")); }, QSize(820, 80)));
}

}  // namespace
}  // namespace tavrune
