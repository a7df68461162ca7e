/*
 * Drives the bracket sheet of a tournament against scripted server replies and a clock the tests
 * move by hand. A test scripts its replies on `service`, opens a sheet for tournament 7, clicks
 * buttons found by object name, then reads labels and counts requests. The replies have to be in
 * place before the sheet opens, because opening it loads the tournament at once. A held reply
 * keeps a request unanswered until releaseHeld(), which gives the test room to tap again or delete
 * the sheet in between.
 */
#include "features/games/tournaments/presentation/bracket_sheet.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/session/session_env.h"
#include "core/time/clock.h"
#include "features/games/chess/presentation/chess_entry.h"
#include "shared/theme/theme.h"
#include "shared/theme/tone.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/full_screen_layer.h"
#include "support/client_replies.h"
#include "support/colour_contrast.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::RecordedRequest;
using tavrune::testing::spinUntil;
using tavrune::testing::spinUntilAnswered;

namespace {

// The defaults give a match still to be played, without a room or a winner, so a test names just
// the fields its case turns on. An empty side is a bye.
QJsonObject sheetMatch(int round, int slot, const char* a, const char* b, const char* room = "",
                       const char* status = "pending", const char* winner = "") {
  return QJsonObject{{"round", round}, {"slot", slot}, {"a", a},         {"b", b},
                     {"room", room},   {"status", status}, {"winner", winner}};
}

// `rounds` is passed apart from the matches and never derived from them, so a test can make the
// two disagree, as with a match of round 5 in a cup of 2 rounds.
QJsonObject runningCup(QJsonArray matches, int rounds = 1) {
  return QJsonObject{{"name", "Cup"}, {"game", "chess"}, {"status", "live"}, {"rounds", rounds}, {"matches", matches}};
}

class BracketSheetTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    // The signed-in name decides which match offers the play button: the one where bob is a side.
    initWith({{"curUser", "bob"}});
    AppSettings::mmAdultConfirmed = true;
    // runningCup() names chess as its game, so the chess entry is registered before a test starts
    // a match.
    registerBoardGameEntry(chessEntry());
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  // clear() only drops the pointer and deletes nothing. The window goes next, and its leftover
  // events run while the session environment still stands.
  void TearDown() override {
    sheet.clear();
    window.reset();
    QApplication::processEvents();
    SessionEnv::TearDown();
  }

  // An earlier sheet is not deleted here, `sheet` just moves to the new one, so a test that opens
  // twice removes the first itself. The wait uses EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  BracketSheet* openSheet(bool manage = false) {
    sheet = new BracketSheet(container->read(dioProvider), 7, manage, window.get());
    sheet->resize(640, 480);
    sheet->show();
    EXPECT_TRUE(spinUntil([&] { return !sheet->loading(); }));
    return sheet;
  }
  // The texts come in the order findChildren walks the tree, so comparing them with a list pins
  // their order as well as their content.
  QStringList texts(const char* name) const {
    QStringList out;
    for (auto* l : sheet->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
    return out;
  }
  // Null when the sheet has no such button, which is how the tests check that an action is not
  // offered. Call it again after a reload rather than keep the pointer, as the sheet may have
  // rebuilt its buttons.
  QPushButton* button(const char* name) const { return sheet->findChild<QPushButton*>(QString::fromLatin1(name)); }
  // Looks in the window and not in the sheet, so it still works once the sheet is deleted. Empty
  // when no snack is visible.
  QString snackOnWindow() const {
    for (auto* label : window->findChildren<QLabel*>(QStringLiteral("snackText"))) {
      if (label->isVisible()) return label->text();
    }
    return {};
  }

  // Declared before the window, so it is in place before any widget is built and is destroyed
  // after them.
  ScopedVirtualClock clock;
  std::unique_ptr<QWidget> window;
  // Turns null by itself when the sheet is deleted, so a test can tell whether it still has one to
  // remove.
  QPointer<BracketSheet> sheet;
};

}  // namespace

TEST_F(BracketSheetTest, AnOpenTournamentShowsItsEntrantsAndItsActions) {
  // The reply carries a match although the cup is open, so the missing bracket below follows from
  // the status and not from an empty list.
  service.on("GET", "/tournaments/get",
             FakeReply::json(QJsonObject{{"name", "Cup"}, {"status", "open"}, {"players", QJsonArray{"ann", "bob"}},
                                         {"matches", QJsonArray{sheetMatch(1, 0, "ann", "bob")}}, {"rounds", 1}}));
  openSheet();
  EXPECT_EQ(service.last("GET", "/tournaments/get")->query.queryItemValue("id"), "7");
  EXPECT_EQ(texts("tr_entrant"), QStringList({"ann", "bob"}));
  EXPECT_EQ(sheet->findChild<QWidget*>("tr_bracket"), nullptr) << "no bracket while it is open";
  EXPECT_NE(button("tr_join"), nullptr);
  ASSERT_NE(button("tr_leave"), nullptr);
  EXPECT_EQ(button("tr_start"), nullptr) << "starting is a manager's";
  // Leave is dimmed beside Join under the application's style sheet.
  const tavrune::testing::ScopedAppTheme look;
  // Lets the new style sheet reach the buttons before they are pictured.
  QCoreApplication::processEvents();
  const QImage join = button("tr_join")->grab().toImage();
  const QImage leave = button("tr_leave")->grab().toImage();
  EXPECT_TRUE(tavrune::testing::holdsColour(join, currentTheme().brand)) << "Join in the accent";
  EXPECT_TRUE(tavrune::testing::holdsColour(leave, toneColour(Tone::muted))) << "Leave in the muted tone";
  EXPECT_FALSE(tavrune::testing::holdsColour(leave, currentTheme().brand)) << "Leave drawn as Join is";
  service.on("POST", "/tournaments/join", FakeReply::error("nope", 409));
  // Counted before the click, so the reload shows as exactly one more request.
  const int loads = service.count("GET", "/tournaments/get");
  button("tr_join")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/tournaments/get") == loads + 1; })) << "a refusal reloads";
  EXPECT_EQ(service.last("POST", "/tournaments/join")->jsonObject().value("id").toInt(), 7);
  // The old sheet is only marked for deletion. openSheet() points `sheet` at the new one at once,
  // so button() below searches the manager's sheet.
  sheet->deleteLater();
  openSheet(true);
  EXPECT_NE(button("tr_start"), nullptr);
}

TEST_F(BracketSheetTest, TheBracketShowsItsRoundsByesAndWinners) {
  // Of the four matches the one in round 5 lies outside the 2 rounds and is not drawn, which
  // leaves 3 matches and 6 sides. "Alice" and "alice" differ only in case, so a winner compared
  // without regard to case would mark both.
  service.on("GET", "/tournaments/get",
             FakeReply::json(runningCup({sheetMatch(1, 0, "Alice", "alice", "", "done", "Alice"), sheetMatch(1, 1, "bob", ""),
                                         sheetMatch(2, 0, "Alice", "", "mm:9"), sheetMatch(5, 0, "x", "y")},
                                        2)));
  openSheet();
  EXPECT_EQ(texts("tr_round_title"), QStringList({"R1", "R2"}));
  QStringList sides;
  QStringList winners;
  // A label without the property reads as false, so only sides marked as winners are collected.
  for (auto* side : sheet->findChildren<QLabel*>("tr_side")) {
    sides << side->text();
    if (side->property("winner").toBool()) winners << side->text();
  }
  EXPECT_EQ(sides, QStringList({"Alice", "alice", "bob", t("tr_bye"), "Alice", t("tr_bye")}));
  EXPECT_EQ(winners, QStringList({"Alice"}));
  EXPECT_EQ(button("tr_play_match"), nullptr) << "a bye is never played";
  // The room "mm:9" on the second round's match is the only one in the reply, and it brings the
  // watch button even though the other side is empty.
  EXPECT_NE(button("tr_watch"), nullptr);
}

// Rounds still to be played have their columns; a wrong "rounds" builds no
// more than a bracket can have.
TEST_F(BracketSheetTest, EachRoundHasItsColumnAndAWrongCountIsHeld) {
  service.on("GET", "/tournaments/get", FakeReply::json(runningCup({sheetMatch(1, 0, "ann", "bob")}, 3)));
  openSheet();
  EXPECT_EQ(texts("tr_round_title"), QStringList({"R1", "R2", "R3"}));
  // Deleted at once, so the window holds a single sheet when the next one opens.
  delete sheet.data();
  service.on("GET", "/tournaments/get", FakeReply::json(runningCup({sheetMatch(1, 0, "ann", "bob")}, 5'000'000)));
  openSheet();
  // One match and 5,000,000 announced rounds still give 64 columns. Without that cap the sheet
  // would build a widget for each round the server claims.
  EXPECT_EQ(sheet->findChildren<QWidget*>("tr_round").size(), 64);
}

// A second tap while the start runs starts nothing more.
TEST_F(BracketSheetTest, PlayMatchStartsOnceWhileAStartRuns) {
  // The side is "Bob" while the signed-in user is "bob": the play button has to appear despite the
  // case.
  service.on("GET", "/tournaments/get", FakeReply::json(runningCup({sheetMatch(1, 0, "ann", "Bob")})));
  service.on("POST", "/tournaments/match/start", FakeReply::held());
  openSheet();
  QPushButton* play = button("tr_play_match");
  ASSERT_NE(play, nullptr);
  play->click();
  // One held reply means the start request has reached the service and is still unanswered.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(sheet->starting());
  ASSERT_NE(button("tr_play_match"), nullptr);
  EXPECT_FALSE(button("tr_play_match")->isEnabled());
  // Qt ignores click() on a disabled button, so startMatch() is also called directly to test the
  // guard behind the button.
  button("tr_play_match")->click();
  sheet->startMatch(sheetMatch(1, 0, "ann", "Bob"));
  QApplication::processEvents();
  const QJsonObject body = service.last("POST", "/tournaments/match/start")->jsonObject();
  // Compares the whole object, so a further field in the request would fail as well.
  EXPECT_EQ(body, QJsonObject({{"id", 7}, {"round", 1}, {"slot", 0}}));
  service.releaseHeld(FakeReply::error("match already running", 409));
  ASSERT_TRUE(spinUntil([&] { return !sheet->starting(); }));
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  QApplication::processEvents();
  // Had a second start gone out later, it would be held too. Answering it here lets the wait below
  // end, and the count then shows it.
  service.releaseHeld(FakeReply::error("match already running", 409));
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  EXPECT_EQ(service.count("POST", "/tournaments/match/start"), 1);
  EXPECT_TRUE(button("tr_play_match")->isEnabled());
  EXPECT_EQ(service.count("GET", "/matchmaking/status"), 0) << "a refused start goes no further";
}

// Accepted, then the sheet closes before the status arrives: the match is
// still entered, through the window.
TEST_F(BracketSheetTest, AnAcceptedStartIsEnteredAfterTheSheetCloses) {
  service.on("GET", "/tournaments/get", FakeReply::json(runningCup({sheetMatch(1, 0, "ann", "bob")})));
  service.on("POST", "/tournaments/match/start", FakeReply::json(QJsonObject{{"ok", true}}));
  // The start is answered at once and the status is held, so the one held request below is the
  // status and the start is already accepted.
  service.on("GET", "/matchmaking/status", FakeReply::held());
  service.on("POST", "/matchmaking/leave", FakeReply::json(QJsonObject{{"ok", true}}));
  openSheet();
  button("tr_play_match")->click();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  delete sheet.data();
  service.releaseHeld(FakeReply::json(QJsonObject{{"room", "mm:t1"}, {"token", "t"}, {"url", "loopback://media/mm:t1"}}));
  ASSERT_TRUE(spinUntil([] { return FullScreenLayer::showing(QStringLiteral("mm:t1")) != nullptr; }));
  // Entering the match must not leave it: the leave request goes out only when the full-screen
  // layer is closed.
  EXPECT_EQ(service.count("POST", "/matchmaking/leave"), 0);
  FullScreenLayer::showing(QStringLiteral("mm:t1"))->close();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
}

// Accepted, but the status gives no way in: the match is left, and nothing
// is said, the sheet open or not.
TEST_F(BracketSheetTest, AnAcceptedStartWithoutAWayInIsLeftQuietly) {
  // Both passes share one service and its counts, hence the count taken before each pass and the
  // new window at its end.
  for (const bool closeSheet : {false, true}) {
    SCOPED_TRACE(closeSheet ? "sheet closed" : "sheet open");
    service.on("GET", "/tournaments/get", FakeReply::json(runningCup({sheetMatch(1, 0, "ann", "bob")})));
    service.on("POST", "/tournaments/match/start", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("GET", "/matchmaking/status", FakeReply::held());
    service.on("POST", "/matchmaking/leave", FakeReply::json(QJsonObject{{"ok", true}}));
    const int leaves = service.count("POST", "/matchmaking/leave");
    openSheet();
    button("tr_play_match")->click();
    ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    if (closeSheet) delete sheet.data();
    // The reply has a room and a url but no token, so the match cannot be entered.
    service.releaseHeld(FakeReply::json(QJsonObject{{"room", "mm:t1"}, {"url", "u"}}));
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == leaves + 1; }));
    // With no request left open, a snack caused by one of the replies would have had its chance to
    // show.
    ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
    EXPECT_EQ(snackOnWindow(), QString());
    EXPECT_EQ(FullScreenLayer::showing(QStringLiteral("mm:t1")), nullptr);
    // Null already in the pass that closed the sheet early.
    if (sheet) delete sheet.data();
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
}

// Opened in its sheet over a window, the bracket shows whole, its play button
// included, once the tournament has come in.
// The sheet takes its height when it opens: opened on the bracket, or on the
// entrants of an open cup (a flow that answers its height for its width)
// and then started, it holds the bracket and the play button whole.
TEST_F(BracketSheetTest, InItsSheetTheBracketAndItsButtonsShowWhole) {
  const QJsonObject running = runningCup({sheetMatch(1, 0, "ann", "Bob")});
  // A copy that differs in status and players only, so after the start both cases show the same
  // bracket.
  QJsonObject open = running;
  open.insert("status", "open");
  open.insert("players", QJsonArray{"ann", "bob"});
  struct Case {
    const char* name;
    QJsonObject opened;
  };
  for (const Case& c : {Case{"opened on the bracket", running}, Case{"opened on the entrants, then started", open}}) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/tournaments/get", FakeReply::json(c.opened));
    window->resize(900, 800);
    auto* content = new BracketSheet(container->read(dioProvider), 7, true);
    sheet = content;
    // A QPointer, since the bottom sheet may be deleted once it is dismissed.
    QPointer<BottomSheet> opened = BottomSheet::open(window.get(), content);
    ASSERT_FALSE(opened.isNull());
    ASSERT_TRUE(spinUntil([&] { return !sheet->loading(); }));
    clock.clock().advance(1000);  // past the sheet's slide
    QApplication::processEvents();
    // Found in the case that begins with an open cup, where the sheet opened at the height of the
    // entrants and must then make room for the bracket.
    if (QPushButton* start = button("tr_start")) {
      service.on("POST", "/tournaments/start", FakeReply::json(QJsonObject{}));
      // Scripted before the click, because the reload that follows the start must already find the
      // running cup.
      service.on("GET", "/tournaments/get", FakeReply::json(running));
      const int loads = service.count("GET", "/tournaments/get");
      start->click();
      // The request count rises before its reply is drawn, so the wait asks for the new button
      // too.
      ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/tournaments/get") > loads && button("tr_play_match"); }));
      QApplication::processEvents();
    }
    QPushButton* play = button("tr_play_match");
    ASSERT_NE(play, nullptr);
    // The panel's geometry is relative to the bottom sheet and the button's to its own parent.
    // Both are mapped to the window so that the two rectangles can be compared.
    const QRect panel(opened->mapTo(window.get(), opened->panel()->geometry().topLeft()), opened->panel()->size());
    const QRect at(play->mapTo(window.get(), QPoint()), play->size());
    EXPECT_TRUE(panel.contains(at)) << "the sheet is " << panel.height() << " px tall, the button ends at "
                                    << at.bottom() - panel.top();
    opened->dismiss();
    // Carries the closing slide to its end before the next case opens its sheet over the same
    // window.
    clock.clock().advance(1000);
    QApplication::processEvents();
  }
}
