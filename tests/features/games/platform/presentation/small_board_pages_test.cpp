// The connect-four and tic-tac-toe pages seated against the stand-in's rooms
// over loopback: Alice on the page (the session token), Bob on a controller.
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/connect4/presentation/connect4_board_view.h"
#include "features/games/connect4/presentation/connect4_page.h"
#include "features/games/connect4/presentation/controllers/connect4_controller.h"
#include "features/games/tictactoe/presentation/controllers/tictactoe_controller.h"
#include "features/games/tictactoe/presentation/tictactoe_board_view.h"
#include "features/games/tictactoe/presentation/tictactoe_page.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/board_rooms.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kSmallBoardRoom = QStringLiteral("vc-small");

template <typename Page, typename Controller, typename Referee>
class SmallBoardPageTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testing::pointApiAt(service.baseUrl());
    server.addUser(QStringLiteral("tok-a"), QStringLiteral("alice"));
    server.addUser(QStringLiteral("tok-b"), QStringLiteral("bob"));
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = testing::voiceSessionAs(service, QStringLiteral("alice"));
    bobVoice = testing::voiceSessionAs(service, QStringLiteral("bob"));
  }
  void TearDown() override {
    delete page;
    bob.reset();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  // Alice challenges, so she holds seat 0 and moves first.
  void seat(QWidget* host = nullptr) {
    page = new Page(*aliceVoice, kSmallBoardRoom, host ? host : window());
    page->resize(window()->size());
    page->show();
    bob = std::make_unique<Controller>(*bobVoice, kSmallBoardRoom,
                                       []() -> std::optional<QString> { return QStringLiteral("tok-b"); });
    bob->start();
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 2; }));
    page->controller().challenge(QStringLiteral("bob"));
    ASSERT_TRUE(spinUntil([&] { return bob->incomingChallenge(); }));
    bob->accept();
    ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
    QApplication::processEvents();
  }

  testing::FakeService service;
  testing::GameServer server{service, QString::fromLatin1(Referee::kKey),
                             [](const testing::GameRoomEnv& env) { return std::make_unique<typename Referee::Rules>(env); }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<Controller> bob;
  QPointer<Page> page;
};

struct Connect4Referee {
  using Rules = testing::Connect4RoomRules;
  static constexpr const char* kKey = testing::kConnect4GameKey;
};
struct TictactoeReferee {
  using Rules = testing::TictactoeRoomRules;
  static constexpr const char* kKey = testing::kTictactoeGameKey;
};
using Connect4PageTest = SmallBoardPageTest<Connect4Page, Connect4Controller, Connect4Referee>;
using TictactoePageTest = SmallBoardPageTest<TictactoePage, TictactoeController, TictactoeReferee>;

TEST(Connect4CellSize, ASeventhOfTheWidthHeldWithin380) {
  EXPECT_EQ(c4CellSize(std::nullopt), 54);
  EXPECT_EQ(c4CellSize(700), 54);
  EXPECT_EQ(c4CellSize(300), 42);
  EXPECT_EQ(c4CellSize(0), 0);
}

// Only the player to move drops, and only into a column with room; a tap
// elsewhere sends nothing. Four in a column wins and is ringed.
TEST_F(Connect4PageTest, DropsByTapUntilFourAreRinged) {
  seat();
  auto board = [&] { return page->findChild<Connect4BoardView*>("connect4Board"); };
  EXPECT_EQ(board()->picture().playable.size(), 7);
  auto tap = [&](int column) { QTest::mouseClick(board(), Qt::LeftButton, {}, board()->columnRect(column).center()); };
  // Alice on column 0, Bob on column 1, until Alice has four.
  for (int i = 0; i < 3; ++i) {
    tap(0);
    ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
    EXPECT_EQ(server.frames().last().json, (QJsonObject{{"op", "drop"}, {"col", 0}}));
    QApplication::processEvents();
    EXPECT_TRUE(board()->picture().playable.isEmpty());
    const int drops = server.count(QStringLiteral("drop"));
    tap(2);  // not her turn: nothing goes out
    EXPECT_EQ(server.count(QStringLiteral("drop")), drops);
    bob->drop(1);
    ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
    QApplication::processEvents();
  }
  tap(0);
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }));
  QApplication::processEvents();
  EXPECT_EQ(board()->picture().ring, (QSet<int>{35, 28, 21, 14}));
  EXPECT_TRUE(board()->picture().playable.isEmpty());
  EXPECT_EQ(page->findChild<QLabel*>("boardGameResult")->text(), L10n::t(QStringLiteral("game_you_win")));
}

// With the keyboard alone: the arrows walk the holes, Enter drops into the
// column, and the board built for the next state keeps the focus and the
// keyboard's hole, so play goes on without a click. The reader hears the discs.
TEST_F(Connect4PageTest, DropsByKeysAndTheRebuiltBoardKeepsTheKeyboard) {
  installAccessibleKit();
  seat();
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  auto board = [&] { return page->findChild<Connect4BoardView*>("connect4Board"); };
  board()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(board()->hasFocus());
  // Down to the bottom row, over to column 2.
  for (int i = 0; i < 5; ++i) QTest::keyClick(board(), Qt::Key_Down);
  QTest::keyClick(board(), Qt::Key_Right);
  QTest::keyClick(board(), Qt::Key_Right);
  EXPECT_EQ(board()->keyCell(), 37);
  QTest::keyClick(board(), Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(server.frames().last().json, (QJsonObject{{"op", "drop"}, {"col", 2}}));
  ASSERT_TRUE(spinUntil([&] { return board() && board()->picture().board.value(37) == QLatin1String("R"); }));
  QApplication::processEvents();
  EXPECT_TRUE(board()->hasFocus()) << "the new board did not take the focus back";
  EXPECT_EQ(board()->keyCell(), 37);
  QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(board());
  ASSERT_NE(reading, nullptr);
  ASSERT_EQ(reading->childCount(), 42);
  EXPECT_EQ(reading->child(37)->text(QAccessible::Name), "row 6, column 3, red");
  EXPECT_EQ(reading->child(36)->text(QAccessible::Name), "row 6, column 2, empty");
  EXPECT_TRUE(reading->child(37)->state().focused);
  // Not her turn: Enter drops nothing.
  const int drops = server.count(QStringLiteral("drop"));
  QTest::keyClick(board(), Qt::Key_Return);
  EXPECT_EQ(server.count(QStringLiteral("drop")), drops);
  bob->drop(3);
  ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
  QApplication::processEvents();
  // A reader's press on a hole of column 2 drops there too.
  ASSERT_TRUE(board()->hasFocus());
  reading = QAccessible::queryAccessibleInterface(board());
  reading->child(9)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(server.frames().last().json, (QJsonObject{{"op", "drop"}, {"col", 2}}));
}

TEST_F(TictactoePageTest, MovesByTapUntilTheLineIsMarked) {
  seat();
  auto board = [&] { return page->findChild<TictactoeBoardView*>("tictactoeBoard"); };
  auto tap = [&](int cell) { QTest::mouseClick(board(), Qt::LeftButton, {}, board()->cellRect(cell).center()); };
  EXPECT_EQ(board()->picture().playable.size(), 9);
  // Alice 0, 1, 2 along the top; Bob 3, 4.
  for (const int bobs : {3, 4}) {
    const int alices = bobs - 3;
    tap(alices);
    ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
    EXPECT_EQ(server.frames().last().json, (QJsonObject{{"op", "move"}, {"cell", alices}}));
    bob->move(bobs);
    ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
    QApplication::processEvents();
    // A taken cell takes no more taps.
    EXPECT_FALSE(board()->picture().playable.contains(bobs));
  }
  tap(2);
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }));
  QApplication::processEvents();
  EXPECT_EQ(board()->picture().line, (QSet<int>{0, 1, 2}));
}

TEST_F(Connect4PageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  seat();
  bob->dispose();
  delete page;
  QStringList paths;
  for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
    paths += testing::saveShots({QStringLiteral("connect4_play"),
                                 [&](QWidget* host) { return page = new Connect4Page(*aliceVoice, kSmallBoardRoom, host); },
                                 {size},
                                 [&] { spinUntil([&] { return page->controller().isMyTurn(); }); }});
  }
  testing::expectShots(paths, 2);
}

TEST_F(TictactoePageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  seat();
  page->controller().move(4);
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  bob->move(0);
  ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
  delete page;
  QStringList paths;
  for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
    paths += testing::saveShots({QStringLiteral("tictactoe_play"),
                                 [&](QWidget* host) { return page = new TictactoePage(*aliceVoice, kSmallBoardRoom, host); },
                                 {size},
                                 [&] { spinUntil([&] { return page->controller().isMyTurn(); }); }});
  }
  testing::expectShots(paths, 2);
}

}  // namespace
}  // namespace tavrune
