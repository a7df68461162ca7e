// The checkers page seated against the stand-in's room over loopback: Alice
// on the page (the session token) plays white, Bob on a controller.
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/checkers/presentation/checkers_board_view.h"
#include "features/games/checkers/presentation/checkers_page.h"
#include "features/games/checkers/presentation/controllers/checkers_controller.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/board_rooms.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QLabel>
#include <QTest>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kCheckersPageRoom = QStringLiteral("vc-checkers");

class CheckersPageTest : public testing::UiTest {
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
  // Events, and the old bodies a rebuild left for deletion.
  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void TearDown() override {
    delete page;
    bob.reset();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  void openPage(QWidget* host = nullptr) {
    page = new CheckersPage(*aliceVoice, kCheckersPageRoom, host ? host : window());
    page->resize(window()->size());
    page->show();
  }
  // The challenger plays white and moves first: Alice, or Bob when
  // `aliceFirst` is false.
  void seat(bool aliceFirst = true) {
    openPage();
    bob = std::make_unique<CheckersController>(*bobVoice, kCheckersPageRoom,
                                               []() -> std::optional<QString> { return QStringLiteral("tok-b"); });
    bob->start();
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 2; }));
    if (aliceFirst) {
      page->controller().challenge(QStringLiteral("bob"));
      ASSERT_TRUE(spinUntil([&] { return bob->incomingChallenge(); }));
      bob->accept();
    } else {
      bob->challenge(QStringLiteral("alice"));
      ASSERT_TRUE(spinUntil([&] { return page->controller().incomingChallenge(); }));
      page->controller().accept();
    }
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("play"); }));
    settle();
  }
  testing::CheckersRoomRules& rules() {
    return *static_cast<testing::CheckersRoomRules*>(server.rules(kCheckersPageRoom));
  }
  // A position for the running game, shown after the next step.
  static CheckersGame position(std::initializer_list<std::pair<int, const char*>> pieces, int quietPlies = 0) {
    CheckersGame g;
    g.state.board = QStringList(kCheckersSquares, QString());
    for (const auto& [square, piece] : pieces) g.state.board[square] = QString::fromLatin1(piece);
    g.state.turn = QStringLiteral("w");
    g.quietPlies = quietPlies;
    return g;
  }
  CheckersBoardView* board() const { return page->findChild<CheckersBoardView*>("checkersBoard"); }
  void tap(int square) {
    QTest::mouseClick(board(), Qt::LeftButton, {}, board()->squareRect(square).center());
    settle();
  }

  testing::FakeService service;
  testing::GameServer server{service, QString::fromLatin1(testing::kCheckersGameKey),
                             [](const testing::GameRoomEnv& env) {
                               return std::make_unique<testing::CheckersRoomRules>(env);
                             }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<CheckersController> bob;
  QPointer<CheckersPage> page;
};

TEST(CheckersBoardSide, HeldWithin200And440) {
  EXPECT_EQ(checkersBoardSide(std::nullopt), 360);
  EXPECT_EQ(checkersBoardSide(1000), 440);
  EXPECT_EQ(checkersBoardSide(100), 200);
}

// Bob plays white here and runs a chain; Alice's page shows his chaining
// piece selected with its landing, and her taps send nothing.
TEST_F(CheckersPageTest, TheChainIsShownToTheOpponentWhoseTapsDoNothing) {
  seat(false);
  rules().setPosition(position({{9, "w"}, {17, "b"}, {33, "b"}, {62, "b"}}));
  bob->move(9, 25);
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().mustFrom == 25; }));
  settle();
  EXPECT_EQ(page->selected(), 25);
  EXPECT_EQ(board()->picture().targets, (QSet<int>{41}));
  EXPECT_EQ(board()->picture().lastTo, 25);
  const int moves = server.count(QStringLiteral("move"));
  tap(41);
  tap(62);
  EXPECT_EQ(server.count(QStringLiteral("move")), moves);
  EXPECT_EQ(page->selected(), 25);
}

// Alice's own chain: another own piece cannot be picked, the landing sends
// the next capture from the chaining square.
TEST_F(CheckersPageTest, TheUsersChainTakesOnlyTheChainingPiece) {
  seat();
  rules().setPosition(position({{9, "w"}, {14, "w"}, {17, "b"}, {33, "b"}, {62, "b"}}));
  // A refused step (8 is empty now) has the room send its state again.
  page->controller().move(8, 16);
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().board.value(8).isEmpty(); }));
  settle();
  tap(14);
  EXPECT_EQ(page->selected(), -1) << "captures are compulsory: 14 has none";
  tap(9);
  EXPECT_EQ(page->selected(), 9);
  tap(25);
  ASSERT_TRUE(spinUntil([&] { return page->controller().lockedPiece() == 25; }));
  settle();
  EXPECT_EQ(page->selected(), 25);
  tap(14);
  EXPECT_EQ(page->selected(), 25) << "no other piece during the chain";
  tap(41);
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  const QJsonObject last = server.frames().last().json;
  EXPECT_EQ(last, (QJsonObject{{"op", "move"}, {"from", 25}, {"to", 41}}));
}

// A drawn game reads as a draw for both seats, not as two losses.
TEST_F(CheckersPageTest, ADrawReadsAsADrawForASeatedViewer) {
  seat();
  rules().setPosition(position({{0, "W"}, {63, "B"}}, kCheckersQuietPliesForDraw - 1));
  page->controller().move(0, 1);
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }));
  settle();
  EXPECT_EQ(page->controller().state().result, "draw");
  EXPECT_EQ(page->findChild<QLabel*>("boardGameResult")->text(), L10n::t(QStringLiteral("game_draw")));
}

TEST_F(CheckersPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  seat(false);
  rules().setPosition(position({{9, "w"}, {17, "b"}, {33, "b"}, {62, "B"}, {4, "W"}, {50, "b"}, {52, "b"}}));
  bob->move(9, 25);
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().mustFrom == 25; }));
  delete page;
  QStringList paths;
  for (const QSize size : {QSize(565, 560), QSize(820, 560), QSize(1400, 900)}) {
    paths += testing::saveShots({QStringLiteral("checkers_chain"),
                                 [&](QWidget* host) { return page = new CheckersPage(*aliceVoice, kCheckersPageRoom, host); },
                                 {size},
                                 [&] { spinUntil([&] { return page->controller().state().mustFrom == 25; }); }});
  }
  testing::expectShots(paths, 3);
}

}  // namespace
}  // namespace tavrune
