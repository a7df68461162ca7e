// The hold'em page against the stand-in's poker room over loopback: Alice on
// the page (the session token), the others on controllers of their own.
#include "core/game_slot/channel_game_slot.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/poker/presentation/controllers/poker_controller.h"
#include "features/games/poker/presentation/poker_page.h"
#include "features/games/poker/presentation/poker_pieces.h"
#include "features/games/poker/presentation/poker_raise_sheet.h"
#include "shared/theme/theme.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/colour_contrast.h"
#include "support/fake_service.h"
#include "support/game_page_fixture.h"
#include "support/game_server.h"
#include "support/poker_hands.h"
#include "support/poker_room_rules.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace tavrune {
namespace {

using testing::spinUntil;

// openPage() opens this room unless told otherwise, while join() and rules() use it without a
// choice. A page opened on another room therefore doesn't meet the players that join() adds.
const QString kPokerPageRoom = QStringLiteral("vc-poker");

// Turns words such as "Ah Kh" into card numbers by looking each letter up in a string. 'A' is at
// index 12, so its rank is 14, and 'h' is at index 1 of "shdc", so Ah becomes pkCardOf(14, 1).
// Spaces part the words, and a word needs both characters, rank first.
QList<int> pokerPageCards(const char* text) {
  QList<int> cards;
  for (const QString& w : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    cards.append(testing::pkCardOf(QStringLiteral("23456789TJQKA").indexOf(w.at(0)) + 2, QStringLiteral("shdc").indexOf(w.at(1))));
  }
  return cards;
}

// Runs one PokerPage, signed in as alice, against a room whose rules the test can reach directly.
// The other players are bare controllers with their own voice sessions and tokens, so a test moves
// them by calling call() or check() and then waits for the page to catch up. seat() takes a test
// from an empty room to a dealt hand.
class PokerPageTest : public testing::GamePageTest<PokerPage> {
 protected:
  void SetUp() override {
    GamePageTest::SetUp();
    for (const char* name : {"alice", "bob", "cid", "dora", "emre", "fay", "Zed"}) {
      server.addUser(QStringLiteral("tok-") + QLatin1String(name), QString::fromLatin1(name));
    }
    // The page is given no token of its own, so this stored one makes it alice. The others get
    // theirs handed to them in join().
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-alice"));
    aliceVoice = testing::voiceSessionAs(service, QStringLiteral("alice"));
  }
  void dropPlayers() override {
    // Controllers go before the voice sessions they were started on. The member order below gives
    // the same order on destruction, as `others` is declared after `voices`.
    others.clear();
    voices.clear();
  }

  PokerPage* openPage(const QString& room = kPokerPageRoom) {
    // Taken before the page exists, so that the wait below ends on the page's own connection and
    // not on one opened earlier by another player. An earlier page is not deleted here: a test
    // that opens a second one deletes the first itself.
    const int before = server.connectionCount();
    page = new PokerPage(*aliceVoice, room, window());
    page->resize(window()->size());
    page->show();
    spinUntil([&] { return server.connectionCount() > before; });
    // The newest connection's number equals the count, and framesOf() and statesSentTo() are later
    // asked by that number. Nobody else may connect during the wait, or the number would be
    // theirs.
    pageConnection = server.connectionCount();
    return page;
  }
  // Another player on a controller of their own, joined.
  PokerController& join(const char* name) {
    // The session is stored first because the controller is started on it. Both vectors hold
    // pointers, so the session and the returned controller stay where they are when later joins
    // make the vectors grow.
    voices.push_back(testing::voiceSessionAs(service, QString::fromLatin1(name)));
    const QString token = QStringLiteral("tok-") + QLatin1String(name);
    others.push_back(startedPlayer<PokerController>(*voices.back(), kPokerPageRoom, token));
    return *others.back();
  }
  // The cast holds because the server's factory below makes PokerRoomRules for its rooms. The
  // result is dereferenced unchecked, so call this once the room is open.
  testing::PokerRoomRules& rules() { return *static_cast<testing::PokerRoomRules*>(server.rules(kPokerPageRoom)); }
  // Alice and `count` - 1 others seated; Alice deals and, with three or
  // more, is first to act.
  void seat(int count, QList<qint64> stacks = {}, const char* deck = nullptr) {
    openPage();
    const char* names[] = {"bob", "cid", "dora", "emre", "fay"};
    // Alice must be in before the others join, which makes her seat 0 and the dealer of the first
    // hand.
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 1; }));
    for (int i = 0; i < count - 1; ++i) {
      join(names[i]);
      // Joining one at a time fixes the seat order. After bob (i = 0) two have joined, after cid
      // (i = 1) three, so others[i] sits in seat i + 1.
      ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == i + 2; }));
    }
    // Stacks and deck are set before the start is requested, since the deal that follows uses
    // them.
    rules().setStartStacks(std::move(stacks));
    if (deck) rules().stackDeck(pokerPageCards(deck));
    page->controller().requestStart();
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("play"); }));
    settle();
  }
  // Until the page holds every state the room has sent it.
  void settle() {
    // The page's revision counts the states it has taken in, so equality means none is still on
    // its way. This holds for a page from openPage(). The shot tests build pages directly, which
    // leaves pageConnection at the old number, so they wait on the page's content instead.
    spinUntil([&] { return page->controller().stateRevision() == server.statesSentTo(pageConnection); });
    QApplication::processEvents();
  }
  // Three players call and check down to a board that plays.
  void splitTheBoard();
  QList<QPushButton*> actions() { return page->findChildren<QPushButton*>(QStringLiteral("pokerAction")); }
  // Counts the "action" frames received on one connection, where 0 stands for the page's own. It
  // counts what was sent, whether or not the room accepted it, so a test can prove that a tap sent
  // nothing.
  int actionsFrom(int connection) {
    int n = 0;
    for (const auto& f : server.framesOf(connection == 0 ? pageConnection : connection)) n += f.op() == QLatin1String("action") ? 1 : 0;
    return n;
  }

  // Declared before the sessions and controllers, so it is destroyed after them and they don't
  // outlive the server they talk to.
  testing::GameServer server{service, QString::fromLatin1(testing::kPokerGameKey),
                             [](const testing::GameRoomEnv& env) { return std::make_unique<testing::PokerRoomRules>(env); }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::vector<std::unique_ptr<VoiceSession>> voices;
  std::vector<std::unique_ptr<PokerController>> others;
  int pageConnection = 0;
};

TEST_F(PokerPageTest, TheLobbySortsItsNamesAndStartsWithTwoWhoeverTheyAre) {
  openPage();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 1; }));
  // One player is too few: the start is off and the label saying so is there. Both must change
  // once two have joined.
  EXPECT_FALSE(page->findChild<QPushButton*>("pokerLobbyStart")->isEnabled());
  EXPECT_NE(page->findChild<QLabel*>("pokerLobbyNeed"), nullptr);
  // Later lobby frames change this lobby, not a new one.
  const QPointer<QLabel> count = page->findChild<QLabel*>("pokerLobbyCount");
  const QPointer<QPushButton> joinButton = page->findChild<QPushButton*>("pokerLobbyJoin");
  // Alice leaves; two others join: the start is hers to press all the same.
  page->findChild<QPushButton*>("pokerLobbyJoin")->click();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.isEmpty(); }));
  join("emre");
  join("bob");
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 2; }));
  QApplication::processEvents();
  // Alice has left and two others are in, so the button goes by the number of players and not by
  // whether the user is one of them.
  EXPECT_TRUE(page->findChild<QPushButton*>("pokerLobbyStart")->isEnabled());
  EXPECT_EQ(page->findChild<QLabel*>("pokerLobbyNeed"), nullptr);
  EXPECT_EQ(page->findChild<QPushButton*>("pokerLobbyJoin")->text(), "Join");
  join("Zed");
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 3; }));
  QApplication::processEvents();
  // By code units, letter case counting.
  QStringList shown;
  for (QLabel* l : page->findChildren<QLabel*>("pokerLobbyName")) shown << l->text();
  // They joined as emre, bob, Zed. By code unit 'Z' (0x5A) comes before 'b' (0x62), while an order
  // that ignored case would put Zed last.
  EXPECT_EQ(shown, (QStringList{"Zed", "bob", "emre"}));
  EXPECT_EQ(page->findChild<QLabel*>("pokerLobbyCount")->text(), L10n::t("cv_players_joined") + " (3/6)");
  // processEvents() leaves deferred deletes waiting, so a replaced label could still look alive.
  // Sending them here makes the QPointer checks below mean that the widgets were kept.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(count.isNull());
  EXPECT_EQ(page->findChild<QLabel*>("pokerLobbyCount"), count.data());
  EXPECT_EQ(page->findChild<QPushButton*>("pokerLobbyJoin"), joinButton.data());
  // The kept join button still reads the user's place in the room.
  joinButton->click();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 4; }));
  QApplication::processEvents();
  EXPECT_EQ(joinButton->text(), "Leave");
  joinButton->click();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 3; }));
}

// The lobby kept from frame to frame fills the page through every resize,
// the compact size crossed both ways.
TEST_F(PokerPageTest, TheKeptLobbyFillsThePageThroughResizes) {
  openPage();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 1; }));
  for (const QSize size : {QSize(480, 500), QSize(1000, 700), QSize(820, 540), QSize(1400, 900)}) {
    page->resize(size);
    QApplication::processEvents();
    // Only direct children are searched, so a scroll area nested deeper can't be taken for the
    // lobby. It is looked up anew for each size.
    auto* lobby = page->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->geometry(), page->rect()) << size.width() << "x" << size.height();
    auto* count = page->findChild<QLabel*>("pokerLobbyCount");
    ASSERT_NE(count, nullptr);
    // Right geometry alone doesn't prove that anything shows: a label that is hidden, clipped away
    // or covered has an empty visible region.
    EXPECT_FALSE(count->visibleRegion().isEmpty()) << size.width() << "x" << size.height();
  }
}

// The room is dark in both themes; the watch chips' counts must read on it.
TEST_F(PokerPageTest, TheWatchChipsCountReadsOnTheDarkRoomInBothThemes) {
  for (const bool dark : {true, false}) {
    // The theme goes on before the page is built, and the page is deleted after each pass, so each
    // page is built under the theme it is tested in.
    applyTheme(brandTheme(dark));
    openPage();
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 1; }));
    QApplication::processEvents();
    auto* chip = page->findChild<QToolButton*>("gameChipWatching");
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(chip->isVisible());
    const QImage shown = page->grab().toImage();
    // The count stands right of the icon.
    const QRect pill(chip->mapTo(page, QPoint(0, 0)), chip->size());
    // The right half of the chip, trimmed so that its border and rounded end aren't measured as
    // ink. A chip of 60 by 24 gives an area of 24 by 16.
    const QRect count(pill.center().x(), pill.top() + 4, pill.width() / 2 - 6, pill.height() - 8);
    EXPECT_GE(testing::inkContrastIn(shown, count), 4.5) << (dark ? "dark" : "light");
    delete page;
    page = nullptr;
  }
  // The loop ends on the light theme, so the dark one is put back for whatever runs next in this
  // process.
  applyTheme(brandTheme(true));
}

TEST_F(PokerPageTest, OtherSeatsShowBacksAndTheUsersCardsFaceUp) {
  // Eleven cards: two for each of the three seats, then five for the board.
  seat(3, {}, "Ah Kh 2c 3c 9d 9s Qs Js Ts 4d 5d");
  EXPECT_EQ(page->findChildren<QWidget*>("pokerSeat").size(), 2);
  for (PkCardView* card : page->findChildren<PkCardView*>("pokerSeatCard")) EXPECT_FALSE(card->showsFace());
  const auto mine = page->findChildren<PkCardView*>("pokerMyCard");
  ASSERT_EQ(mine.size(), 2);
  EXPECT_EQ(mine[0]->rankLabel() + mine[0]->suitGlyph(), "A♥");
  EXPECT_EQ(mine[0]->inkColor(), pk_colors::kFaceRed);
  // All five places stand on the table before the flop, when no board card is out yet.
  EXPECT_EQ(page->findChildren<QWidget*>("pkBoardSlot").size(), 5);
  EXPECT_EQ(page->findChild<QLabel*>("pokerBlinds")->text(), "Blinds 10 / 20");
  EXPECT_EQ(page->findChild<QLabel*>("pokerStreet")->text(), "PREFLOP");
  // Alice acts first: fold, call 20, raise.
  const auto bar = actions();
  // Fold, call, raise is the order other tests rely on when they click actions()[1] or
  // actions()[2].
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[1]->accessibleName(), "Call 20");
  EXPECT_EQ(bar[2]->accessibleName(), "Raise");
}

// A second tap before the next state frame sends nothing more: heads-up,
// the big blind's second check would be his first action on the flop.
TEST_F(PokerPageTest, AfterATapTheActionsStayOffUntilTheNextState) {
  seat(2);
  // Heads-up Alice deals and posts the small blind; she calls, Bob checks.
  ASSERT_TRUE(page->controller().isMyTurn());
  actions()[1]->click();
  EXPECT_TRUE(page->actionsLocked());
  // No event has been processed since the click, so it is the page itself that turned the buttons
  // off, not an answer from the room.
  for (QPushButton* b : actions()) EXPECT_FALSE(b->isEnabled());
  actions()[1]->click();  // nothing: the first tap is on its way
  // Bob's turn shows that the room has handled the call. A second frame from alice would now
  // appear either in the action count or among the refusals.
  ASSERT_TRUE(spinUntil([&] { return others[0]->isMyTurn(); }));
  settle();
  EXPECT_EQ(actionsFrom(0), 1);
  EXPECT_TRUE(server.refusals().isEmpty());
  EXPECT_FALSE(page->actionsLocked());
}

// The chooser opened on one betting round never raises in another.
TEST_F(PokerPageTest, TheRaiseChooserClosesUnsentWhenTheTurnPasses) {
  seat(3);
  actions()[2]->click();
  ASSERT_NE(page->raiseSheet(), nullptr);
  // Both ends are totals for the round, not chips added. Over a big blind of 20 the smallest raise
  // goes to 40, and the largest is alice's whole stack of 1000.
  EXPECT_EQ(page->raiseSheet()->chooser().min(), 40);
  EXPECT_EQ(page->raiseSheet()->chooser().max(), 1000);
  // Alice's clock runs out: she folds, the snapshot no longer offers the bar.
  advance(testing::PokerRoomRules::kTurnMs);
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(page->raiseSheet(), nullptr);
  // The fold came from the room's clock, so the page must not have sent an action, neither a fold
  // nor the raise left open in the chooser.
  EXPECT_EQ(actionsFrom(0), 0);
  EXPECT_TRUE(page->controller().state().seats[0].folded);
}

TEST_F(PokerPageTest, TheChooserConfirmsTheRaiseToTotal) {
  seat(3);
  actions()[2]->click();
  PkRaiseSheet* sheet = page->raiseSheet();
  ASSERT_NE(sheet, nullptr);
  page->findChild<QToolButton*>("pkRaisePlus")->click();
  page->findChild<QToolButton*>("pkRaisePlus")->click();
  // The chooser opens at its minimum of 40, and two steps of 20 bring it to 80.
  EXPECT_EQ(page->findChild<QLabel*>("pkRaiseValue")->text(), "80");
  page->findChild<QPushButton*>("pkRaiseConfirm")->click();
  ASSERT_TRUE(spinUntil([&] { return actionsFrom(0) == 1; }));
  // Keys in their order.
  EXPECT_EQ(server.framesOf(pageConnection).last().text, R"({"op":"action","action":"raise","amount":80})");
  settle();
  // Read from the room, not the page: 80 was taken as the total to raise to. Added on top of the
  // blind it would have made 100.
  EXPECT_EQ(rules().view(QString()).value("currentBet").toInt(), 80);
}

TEST_F(PokerPageTest, TheChooserIsDismissedByATapAboveOrADragDown) {
  seat(3);
  actions()[2]->click();
  QPointer<PkRaiseSheet> sheet = page->raiseSheet();
  ASSERT_NE(sheet, nullptr);
  // A point 5 pixels below the sheet's top edge lies above the panel, which sits lower down. The
  // QPointer turns null once the sheet is really deleted.
  QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 5));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sheet.isNull());
  actions()[2]->click();
  sheet = page->raiseSheet();
  ASSERT_NE(sheet, nullptr);
  QWidget* panel = sheet->findChild<QWidget*>("pkRaisePanel");
  // A drag of 80 pixels down, sent as press and release with no move between, so the release point
  // alone must be enough to close the sheet.
  QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(20, 90));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sheet.isNull());
  EXPECT_EQ(actionsFrom(0), 0);
}

TEST_F(PokerPageTest, TheChooserAtItsMaxSendsAllIn) {
  seat(3);
  actions()[2]->click();
  ASSERT_NE(page->raiseSheet(), nullptr);
  // The all-in button is found by its translated text. Clicking it only moves the chooser to its
  // maximum; the action is sent by the confirm button below.
  for (QPushButton* b : page->raiseSheet()->findChildren<QPushButton*>()) {
    if (b->text() == L10n::t("pk_allin")) b->click();
  }
  EXPECT_EQ(page->findChild<QLabel*>("pkRaiseValue")->text(), "1.000");
  page->findChild<QPushButton*>("pkRaiseConfirm")->click();
  ASSERT_TRUE(spinUntil([&] { return actionsFrom(0) == 1; }));
  // At the maximum the frame is an "allin" with no amount, not a raise to 1000.
  EXPECT_EQ(server.framesOf(pageConnection).last().text, R"({"op":"action","action":"allin"})");
}

TEST_F(PokerPageTest, RibbonsAreTheLanguagesOwnWords) {
  L10n::setLang(QStringLiteral("tr"));
  // Bob has no chips: out from the first hand.
  seat(3, {1000, 0, 1000});
  QStringList ribbons;
  for (QLabel* r : page->findChildren<QLabel*>("pkRibbon")) ribbons << r->text();
  // Turkish capitalises i as İ, with the dot, so a plain upper-casing to ELENDI would fail here.
  EXPECT_EQ(ribbons, (QStringList{QStringLiteral("ELENDİ")}));
  L10n::setLang(QStringLiteral("de"));
  // With bob out only alice and cid hold cards, so her fold ends the hand and brings new states.
  // The same page must then show the German word, and still for bob alone.
  page->controller().fold();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().handOver; }));
  settle();
  ribbons.clear();
  for (QLabel* r : page->findChildren<QLabel*>("pkRibbon")) ribbons << r->text();
  EXPECT_EQ(ribbons, (QStringList{QStringLiteral("RAUS")}));
}

TEST_F(PokerPageTest, TheWinnersOfASplitBoardAndTheirNote) {
  splitTheBoard();
  QStringList names;
  for (QLabel* l : page->findChildren<QLabel*>("pokerWinName")) names << l->text();
  // Each +20 is a share of the pot, 60 / 3, not a net gain: all three had put in 20 themselves.
  EXPECT_EQ(names, (QStringList{"bob  +20", "cid  +20", "alice  +20"}));
  EXPECT_EQ(page->findChild<QLabel*>("pokerWinNote")->text(),
            L10n::t("pk_win_board") + QStringLiteral("  ·  Pot 60"));
  EXPECT_EQ(page->findChildren<PkCardView*>("pokerSeatCard").size(), 4);
  for (PkCardView* card : page->findChildren<PkCardView*>("pokerSeatCard")) EXPECT_TRUE(card->showsFace());
  EXPECT_EQ(page->findChild<QWidget*>("pokerControls")->findChild<QLabel*>("pokerWaiting"), nullptr);
}

TEST_F(PokerPageTest, ShotsOfTheWinners) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  splitTheBoard();
  // The finished hand lives on in the room, so new pages at other sizes show the same winners
  // without playing it again.
  delete page;
  QStringList paths;
  for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
    paths += testing::saveShots({QStringLiteral("poker_split"),
                                 [&](QWidget* host) { return page = new PokerPage(*aliceVoice, kPokerPageRoom, host); },
                                 {size},
                                 [&] { spinUntil([&] { return page->findChild<QWidget*>("pokerWinners") != nullptr; }); }});
  }
  testing::expectShots(paths, 2);
}

// Alice deals, so she acts first before the flop and last on the later streets. Bob tops up his
// small blind, and cid, whose big blind already matches, checks.
void PokerPageTest::splitTheBoard() {
  seat(3, {}, "2h 3h 2d 3d 2c 4c Ts Js Qs Ks As");
  // Everyone calls and checks down: the board's royal flush splits 60 three ways.
  page->controller().call();
  ASSERT_TRUE(spinUntil([&] { return others[0]->isMyTurn(); }));
  others[0]->call();
  ASSERT_TRUE(spinUntil([&] { return others[1]->isMyTurn(); }));
  others[1]->check();
  for (int street = 0; street < 3; ++street) {
    for (PokerController* c : {others[0].get(), others[1].get(), &page->controller()}) {
      // Each player waits on their own controller, because states arrive on separate connections
      // and one may lag behind another.
      ASSERT_TRUE(spinUntil([&] { return c->isMyTurn(); }));
      c->check();
    }
  }
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().handOver; }));
  settle();
}

TEST_F(PokerPageTest, ArabicMirrorsTheTableButNotTheOverlayButtons) {
  L10n::setLang(QStringLiteral("ar"));
  // The direction belongs to the whole application. It is set before the page is built, and put
  // back at the end so that later tests run left to right.
  QApplication::setLayoutDirection(Qt::RightToLeft);
  window()->resize(1000, 700);
  seat(3);
  page->resize(window()->size());
  QApplication::processEvents();
  auto* close = page->findChild<QToolButton*>("pokerClose");
  auto* fresh = page->findChild<QToolButton*>("pokerNewGame");
  // Close stays left and new game stays right, as in a left-to-right layout. The seats and the
  // user's cards below must swap sides.
  EXPECT_LT(close->x(), page->width() / 2);
  EXPECT_GT(fresh->x(), page->width() / 2);
  // The seats fill from the right: bob (first in seat order) right of cid.
  const auto seats = page->findChildren<QWidget*>("pokerSeat");
  ASSERT_EQ(seats.size(), 2);
  EXPECT_GT(seats[0]->mapTo(page, QPoint()).x(), seats[1]->mapTo(page, QPoint()).x());
  // The user's cards stand at the right end of the panel.
  auto* name = page->findChild<QLabel*>("pokerMyName");
  const auto cards = page->findChildren<PkCardView*>("pokerMyCard");
  EXPECT_GT(cards[0]->mapTo(page, QPoint()).x(), name->mapTo(page, QPoint()).x());
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(PokerPageTest, ANarrowTableUsesTheCompactScale) {
  window()->resize(500, 700);
  seat(3);
  page->resize(window()->size());
  QApplication::processEvents();
  EXPECT_EQ(page->findChildren<QWidget*>("pokerSeat").first()->width(), 120);
  EXPECT_EQ(page->findChildren<PkCardView*>("pokerMyCard").first()->size(), QSize(39, 56));
  // The same page must grow out of the compact scale on a resize alone, with no new state from the
  // room.
  page->resize(820, 600);
  QApplication::processEvents();
  EXPECT_EQ(page->findChildren<QWidget*>("pokerSeat").first()->width(), 140);
  EXPECT_EQ(page->findChildren<PkCardView*>("pokerMyCard").first()->size(), QSize(46, 66));
}

TEST_F(PokerPageTest, InAMatchRoomThereIsNoNewGameButton) {
  // No state is waited for, so the missing button has to follow from the room's id.
  openPage(QStringLiteral("mm:poker-1"));
  EXPECT_EQ(page->findChild<QToolButton*>("pokerNewGame"), nullptr);
  EXPECT_NE(page->findChild<QToolButton*>("pokerClose"), nullptr);
}

TEST_F(PokerPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QStringList paths = testing::saveShots({QStringLiteral("poker_lobby"),
                                          [&](QWidget* host) { return page = new PokerPage(*aliceVoice, kPokerPageRoom, host); },
                                          {QSize(820, 560)},
                                          [&] { spinUntil([&] { return page->controller().state().joined.size() == 1; }); }});
  delete page;
  // The first twelve cards are the six hands. The hand stays before the flop, so no full board is
  // needed.
  seat(6, {}, "Ah Kh 2c 3c 9d 9s Qs Js Ts 4d 5d 6h 7h 8h");
  // dora, emre and fay call the big blind: Alice, on the button, is to act.
  for (int i = 2; i < 5; ++i) {
    ASSERT_TRUE(spinUntil([&] { return others[i]->isMyTurn(); }));
    others[i]->call();
  }
  ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
  delete page;
  // Counts calls of saveShots, not pictures: the lobby, then two for each of the two sizes, five
  // in all.
  int sets = 1;
  for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
    paths += testing::saveShots({QStringLiteral("poker_six_to_act"),
                                 [&](QWidget* host) { return page = new PokerPage(*aliceVoice, kPokerPageRoom, host); },
                                 {size},
                                 [&] { spinUntil([&] { return page->controller().isMyTurn() && !page->findChildren<QPushButton*>("pokerAction").isEmpty(); }); }});
    paths += testing::saveShots({QStringLiteral("poker_chooser"),
                                 [&](QWidget* host) { return page = new PokerPage(*aliceVoice, kPokerPageRoom, host); },
                                 {size},
                                 [&] {
                                   // A new page has no buttons until its first state arrives, and
                                   // the click below needs the third one, raise.
                                   spinUntil([&] { return !page->findChildren<QPushButton*>("pokerAction").isEmpty(); });
                                   page->findChildren<QPushButton*>("pokerAction")[2]->click();
                                   QApplication::processEvents();
                                 }});
    sets += 2;
  }
  testing::expectShots(paths, sets);
}

}  // namespace
}  // namespace tavrune
