// Three players play each drawing game to its end through the stand-in's
// rooms over loopback, on the virtual clock: Alice on the real page (mouse on
// the board, typing in the fields), Bob and Cem on controllers. Each game
// loses Alice's link once in the middle of a round and must lose nothing.
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/drawing/presentation/drawing_board.h"
#include "features/games/bozuktelefon/presentation/bozuktelefon_page.h"
#include "features/games/bozuktelefon/presentation/controllers/bozuktelefon_controller.h"
#include "features/games/drawguess/presentation/controllers/drawguess_controller.h"
#include "features/games/drawguess/presentation/drawguess_page.h"
#include "features/games/kamuflaj/presentation/controllers/kamuflaj_controller.h"
#include "features/games/kamuflaj/presentation/kamuflaj_page.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/drawing_rooms.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kPlayRoom = QStringLiteral("vc-draw");

template <typename Page, typename Controller, typename Room>
class DrawingPlayTest : public testing::UiTest {
 protected:
  using Rules = typename Room::Rules;
  void SetUp() override {
    UiTest::SetUp();
    window()->resize(820, 900);
    testing::pointApiAt(service.baseUrl());
    const char* names[] = {"alice", "bob", "cem"};
    for (const char* name : names) server.addUser(QStringLiteral("tok-") + QLatin1String(name), QLatin1String(name));
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-alice"));
    for (int i = 0; i < 3; ++i) voices[i] = testing::voiceSessionAs(service, QLatin1String(names[i]));
  }
  void TearDown() override {
    delete page;
    bob.reset();
    cem.reset();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  std::unique_ptr<Controller> player(int i, const char* token) {
    auto c = std::make_unique<Controller>(*voices[i], kPlayRoom,
                                          [t = QString::fromLatin1(token)]() -> std::optional<QString> { return t; });
    c->start();
    return c;
  }
  // Alice's page joins first, so she holds seat 0.
  void seatAll() {
    page = new Page(*voices[0], kPlayRoom, window());
    page->resize(window()->size());
    page->show();
    ASSERT_TRUE(spinUntil([&] { return server.count(QStringLiteral("join")) == 1; }));
    bob = player(1, "tok-bob");
    ASSERT_TRUE(spinUntil([&] { return server.count(QStringLiteral("join")) == 2; }));
    cem = player(2, "tok-cem");
    ASSERT_TRUE(spinUntil([&] { return bob->state().joined.size() == 3 && alice().state().joined.size() == 3; }));
    alice().requestStart();
    ASSERT_TRUE(spinUntil([&] { return settled() && alice().state().phase != QLatin1String("lobby"); }));
  }
  auto& alice() { return static_cast<Controller&>(page->controller()); }
  Rules& rules() { return *static_cast<Rules*>(server.rules(kPlayRoom)); }
  // Every connection holds the latest state the room sent it.
  bool settled() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !alice().socket().reconnectPending() && bob->stateRevision() > 0 && cem->stateRevision() > 0;
  }
  bool waitFor(const std::function<bool()>& done) {
    return spinUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return done();
    });
  }
  int aliceConnection() const {
    int latest = 0;
    for (const auto& f : server.frames()) {
      if (f.op() == QLatin1String("identify") && f.json.value("token") == QLatin1String("tok-alice")) latest = f.connection;
    }
    return latest;
  }
  // Alice's link drops; the page reconnects after the socket's retry delay.
  void dropAndReconnect(const std::function<void()>& whileDown) {
    const int before = server.connectionCount();
    ASSERT_TRUE(server.dropLink(aliceConnection()));
    ASSERT_TRUE(waitFor([&] { return alice().socket().reconnectPending(); }));
    whileDown();
    advance(GameSocket::kRetryStepMs);
    ASSERT_TRUE(waitFor([&] { return server.connectionCount() > before && !alice().socket().reconnectPending(); }));
    ASSERT_TRUE(waitFor([&] { return alice().socket().opens() == 2 && server.statesSentTo(aliceConnection()) > 0; }));
  }
  template <typename T = QWidget>
  T* in(const char* name) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return page->template findChild<T*>(QString::fromLatin1(name));
  }
  QPoint boardPoint(DrawGuessBoard* board, int x, int y) {
    const QRectF r = board->boardRect();
    return (r.topLeft() + QPointF(x / 1000.0 * r.width(), y / 1000.0 * r.height())).toPoint();
  }
  // A drag across the board through `points` (thousandths), moves 120 ms apart.
  void drag(DrawGuessBoard* board, const QList<QPoint>& points) {
    QTest::mousePress(board, Qt::LeftButton, {}, boardPoint(board, points.first().x(), points.first().y()));
    for (qsizetype i = 1; i < points.size(); ++i) {
      advance(120);
      QTest::mouseMove(board, boardPoint(board, points.at(i).x(), points.at(i).y()));
    }
    QTest::mouseRelease(board, Qt::LeftButton, {}, boardPoint(board, points.last().x(), points.last().y()));
  }
  // Runs the room's clock through phases until `done`.
  bool runClockUntil(const std::function<bool()>& done, qint64 stepMs) {
    for (int i = 0; i < 400 && !done(); ++i) {
      advance(stepMs);
      spinUntil([&] { return settled(); });
    }
    return waitFor(done);
  }

  testing::FakeService service;
  testing::GameServer server{service, QString::fromLatin1(Room::kKey),
                             [](const testing::GameRoomEnv& env) { return std::make_unique<Rules>(env); }};
  std::unique_ptr<VoiceSession> voices[3];
  std::unique_ptr<Controller> bob;
  std::unique_ptr<Controller> cem;
  QPointer<Page> page;
};

struct PlayDrawguessRoom {
  using Rules = testing::DrawguessRoomRules;
  static constexpr const char* kKey = testing::kDrawguessGameKey;
};
struct PlayTelephoneRoom {
  using Rules = testing::BozuktelefonRoomRules;
  static constexpr const char* kKey = testing::kBozuktelefonGameKey;
};
struct PlayKamuflajRoom {
  using Rules = testing::KamuflajRoomRules;
  static constexpr const char* kKey = testing::kKamuflajGameKey;
};

using DrawguessPlayTest = DrawingPlayTest<DrawguessPage, DrawguessController, PlayDrawguessRoom>;
using TelephonePlayTest = DrawingPlayTest<BozuktelefonPage, BozuktelefonController, PlayTelephoneRoom>;
using KamuflajPlayTest = DrawingPlayTest<KamuflajPage, KamuflajController, PlayKamuflajRoom>;

TEST_F(DrawguessPlayTest, ThreePlayersPlayToTheEndAndALostLinkLosesNoStroke) {
  seatAll();
  ASSERT_EQ(rules().drawer(), QStringLiteral("alice"));
  // The word goes to the drawer alone.
  EXPECT_TRUE(bob->state().choices.isEmpty());
  ASSERT_EQ(alice().state().choices.size(), 3);
  in<QPushButton>("drawguessChoice1")->click();
  ASSERT_TRUE(waitFor([&] { return bob->state().phase == QLatin1String("draw") && in<DrawGuessBoard>("drawBoard"); }));
  const QString word = rules().word();
  EXPECT_EQ(alice().state().word, word);
  EXPECT_TRUE(bob->state().word.isEmpty());
  EXPECT_EQ(bob->state().mask.size(), word.size());
  EXPECT_EQ(in<QLabel>("drawguessWord")->text(), QStringLiteral("You are drawing: ") + word.toUpper());

  DrawGuessBoard* board = in<DrawGuessBoard>("drawBoard");
  ASSERT_TRUE(board->interactive());
  drag(board, {{100, 100}, {200, 150}, {300, 200}, {400, 260}});
  ASSERT_TRUE(waitFor([&] { return rules().strokes().size() == 1 && rules().strokes().first().pointCount() == 4; }));
  // The board under the pointer survived every snapshot of the drag.
  EXPECT_EQ(in<DrawGuessBoard>("drawBoard"), board);
  ASSERT_TRUE(waitFor([&] { return bob->state().strokes.size() == 1; }));

  // A stroke finished while the link is down reaches the room after it.
  dropAndReconnect([&] { drag(board, {{600, 600}, {700, 650}, {800, 700}}); });
  ASSERT_TRUE(waitFor([&] { return rules().strokes().size() == 2; }));
  EXPECT_EQ(rules().strokes().at(1).pointCount(), 3);
  EXPECT_TRUE(waitFor([&] { return page->drawing().pending().isEmpty(); }));

  // A wrong guess is in the feed; a right one is never echoed.
  bob->guess(QStringLiteral("zzz-not-it"));
  cem->guess(word.toUpper());
  ASSERT_TRUE(waitFor([&] {
    const auto& feed = alice().state().feed;
    return feed.size() == 2;
  }));
  EXPECT_EQ(alice().state().feed.at(1).k, QStringLiteral("g"));
  EXPECT_TRUE(alice().state().feed.at(1).t.isEmpty());
  bob->guess(word);
  ASSERT_TRUE(waitFor([&] { return alice().state().phase == QLatin1String("reveal"); }));
  EXPECT_EQ(alice().state().winner, QStringLiteral("cem"));
  EXPECT_EQ(alice().state().revealedWord, word);

  // Round two: Bob draws, Alice guesses in the page's box.
  advance(testing::DrawguessRoomRules::kRevealMs);
  ASSERT_TRUE(waitFor([&] { return bob->canPick(); }));
  bob->pick(0);
  ASSERT_TRUE(waitFor([&] { return alice().canGuess() && in<QLineEdit>("drawguessGuess"); }));
  bob->commitStroke(DgStroke{5, 2, 1, {10, 10, 500, 500}});
  ASSERT_TRUE(waitFor([&] { return alice().state().strokes.size() == 1; }));
  QLineEdit* field = in<QLineEdit>("drawguessGuess");
  QTest::keyClicks(field, QStringLiteral("  ") + rules().word() + QStringLiteral(" "));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return server.count(QStringLiteral("guess")) == 4; }));
  EXPECT_EQ(server.frames().last().json.value("t").toString(), rules().word());
  EXPECT_TRUE(field->text().isEmpty());

  ASSERT_TRUE(runClockUntil([&] { return alice().state().phase == QLatin1String("done"); }, 5'000));
  ASSERT_TRUE(waitFor([&] { return in("drawingScoreboard") != nullptr; }));
  EXPECT_EQ(alice().state().scores.size(), 3);
}

TEST_F(TelephonePlayTest, ThreePlayersPlayToTheEndAndALostSendIsSentAgain) {
  seatAll();
  ASSERT_TRUE(alice().state().writeRound());
  QLineEdit* field = in<QLineEdit>("btField");
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, QStringLiteral("a cat on a bridge"));
  in<QPushButton>("btSend")->click();
  ASSERT_NE(in("btWaiting"), nullptr);
  bob->submitFrame(BtFrame::text(QStringLiteral("a dog")));
  cem->submitFrame(BtFrame::text(QStringLiteral("a fish")));
  ASSERT_TRUE(waitFor([&] { return alice().state().round == 1 && alice().state().myFrame.has_value(); }));
  // Round one draws the sentence handed on from the book before hers.
  ASSERT_TRUE(alice().state().drawRound());
  EXPECT_EQ(alice().state().myFrame->x, QStringLiteral("a fish"));
  DrawGuessBoard* board = in<DrawGuessBoard>("drawBoard");
  ASSERT_NE(board, nullptr);
  drag(board, {{100, 100}, {300, 300}, {500, 300}});
  EXPECT_EQ(page->play().committed().size(), 1);

  // The send goes out while the link is down and is lost; the snapshot
  // over the new link does not list her, so she may send again.
  dropAndReconnect([&] {
    in<QPushButton>("btSend")->click();
    EXPECT_NE(in("btWaiting"), nullptr);
  });
  ASSERT_TRUE(waitFor([&] { return in<QPushButton>("btSend") != nullptr; }));
  EXPECT_EQ(server.count(QStringLiteral("submit")), 3);
  in<QPushButton>("btSend")->click();
  ASSERT_TRUE(waitFor([&] { return alice().state().hasSubmitted(QStringLiteral("alice")); }));
  // Seat 0 draws in book (0 - 1) mod 3 in round one.
  EXPECT_EQ(rules().books().at(2).size(), 2);

  bob->submitFrame(BtFrame::drawing({DgStroke{1, 0, 1, {1, 1, 900, 900}}}));
  cem->submitFrame(BtFrame::drawing({DgStroke{1, 0, 1, {1, 900, 900, 1}}}));
  ASSERT_TRUE(waitFor([&] { return alice().state().round == 2 && in<QLineEdit>("btField"); }));
  EXPECT_TRUE(in<QLineEdit>("btField")->text().isEmpty());
  // The auto-submit hands in what is typed once, two seconds before the end.
  QTest::keyClicks(in<QLineEdit>("btField"), QStringLiteral("two lines"));
  advance(testing::BozuktelefonRoomRules::kRoundMs - 3'000);
  EXPECT_EQ(server.count(QStringLiteral("submit")), 6);
  advance(1'500);
  ASSERT_TRUE(waitFor([&] { return server.count(QStringLiteral("submit")) == 7; }));
  advance(500);
  advance(400);  // still before the deadline, one second left: nothing more
  EXPECT_EQ(server.count(QStringLiteral("submit")), 7);
  bob->submitFrame(BtFrame::text(QStringLiteral("x")));
  cem->submitFrame(BtFrame::text(QStringLiteral("y")));
  ASSERT_TRUE(waitFor([&] { return alice().state().phase == QLatin1String("reveal"); }));
  EXPECT_EQ(alice().state().rb.size(), 1);
  ASSERT_TRUE(waitFor([&] { return in<QPushButton>("btNext") != nullptr; }));
  for (int i = 0; i < 12 && alice().state().phase == QLatin1String("reveal"); ++i) {
    const int before = alice().stateRevision();
    in<QPushButton>("btNext")->click();
    ASSERT_TRUE(waitFor([&] { return alice().stateRevision() > before; }));
  }
  ASSERT_EQ(alice().state().phase, QStringLiteral("vote"));
  EXPECT_EQ(alice().state().firsts, (QStringList{"a cat on a bridge", "a dog", "a fish"}));
  bob->vote(QStringLiteral("alice"));
  cem->vote(QStringLiteral("alice"));
  ASSERT_TRUE(waitFor([&] { return alice().state().voted.size() == 2; }));
  auto tiles = [&] { return page->findChildren<QFrame*>(QStringLiteral("btVoteTile")); };
  ASSERT_EQ(tiles().size(), 3);
  QTest::mouseClick(tiles().at(1), Qt::LeftButton);
  QTest::mouseClick(tiles().at(2), Qt::LeftButton);  // locked by the first tap
  ASSERT_TRUE(waitFor([&] { return alice().state().phase == QLatin1String("done"); }));
  EXPECT_EQ(server.count(QStringLiteral("vote")), 3);
  ASSERT_TRUE(waitFor([&] { return in<QLabel>("btWinners") != nullptr; }));
  EXPECT_EQ(in<QLabel>("btWinners")->text(), QStringLiteral("Favourite book: alice"));
}

TEST_F(KamuflajPlayTest, ThreePlayersPaintVoteAndALostStrokeArrives) {
  seatAll();
  KamBoard* board = in<KamBoard>("kamBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->backgroundId(), alice().state().background().id);
  drag(board, {{100, 100}, {200, 200}, {300, 200}});
  ASSERT_TRUE(waitFor([&] { return rules().paintingOf(QStringLiteral("alice")).size() == 1; }));
  EXPECT_EQ(in<KamBoard>("kamBoard"), board);
  dropAndReconnect([&] { drag(board, {{500, 500}, {600, 600}}); });
  ASSERT_TRUE(waitFor([&] { return rules().paintingOf(QStringLiteral("alice")).size() == 2; }));
  bob->commitStroke(DgStroke{1, 3, 1, {10, 10, 90, 90}});
  cem->commitStroke(DgStroke{1, 4, 1, {20, 20, 80, 80}});
  // Nobody sees another's painting while painting.
  ASSERT_TRUE(waitFor([&] { return bob->state().myStrokes.size() == 1; }));
  EXPECT_TRUE(bob->state().subs.isEmpty());
  in<QPushButton>("kamReady")->click();
  bob->setReady();
  cem->setReady();
  ASSERT_TRUE(waitFor([&] { return alice().state().phase == QLatin1String("vote"); }));
  EXPECT_EQ(alice().state().subs.size(), 3);
  // Her own tile does not react; another's sends one vote.
  const QStringList order = alice().state().voteOrder();
  auto tiles = [&] { return page->findChildren<QFrame*>(QStringLiteral("kamTile")); };
  ASSERT_TRUE(waitFor([&] { return tiles().size() == 3; }));
  const int mine = static_cast<int>(order.indexOf(QStringLiteral("alice")));
  QTest::mouseClick(tiles().at(mine), Qt::LeftButton);
  EXPECT_EQ(server.count(QStringLiteral("vote")), 0);
  QTest::mouseClick(tiles().at((mine + 1) % 3), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return server.count(QStringLiteral("vote")) == 1; }));
  bob->vote(QStringLiteral("alice"));
  cem->vote(QStringLiteral("alice"));
  ASSERT_TRUE(waitFor([&] { return alice().state().phase == QLatin1String("reveal"); }));
  EXPECT_EQ(alice().state().topAuthors(), QStringList{QStringLiteral("alice")});
  ASSERT_TRUE(runClockUntil([&] { return alice().state().phase == QLatin1String("done"); }, 10'000));
  ASSERT_TRUE(waitFor([&] { return in("drawingScoreboard") != nullptr; }));
}

}  // namespace
}  // namespace tavrune
