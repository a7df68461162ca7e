// The four task mini-games played as a new user would: won with pointer
// events on a virtual clock, and fed stray input on the way (wrong colours,
// early crates, misses, taps after a win).
#include "features/games/caravan/presentation/task_minigames/caravan_minigames.h"

#include "core/time/clock.h"
#include "features/games/caravan/presentation/caravan_task_dialog.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

// Plays the four task games and the dialog that hosts them, first as bare boards and widgets, then
// inside the dialog. Mouse events or direct calls go in, and progress, marks and win counts are
// read back from the widgets. Every wait is a step of the virtual clock, so a timer can be checked
// a millisecond before and after it is due. A deleted dialog goes only when the posted deferred
// deletes are sent, so tests send them before they check that it has gone. Pictures are saved only
// when TAVRUNE_SHOTS_DIR is set.
void saveShot(QWidget& w, const QString& name) {
  const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w.grab().save(dir + QStringLiteral("/caravan_mg_") + name + QStringLiteral(".png"));
}

// Rows are 62 apart, with terminals at y = 30, 92, 154 and 216. Row 1 takes hits from 64, which is
// 92 - 28, and a fifth row would start at 250, so that y already belongs to none.
TEST(CaravanWiresBoardTest, HitAreasAreHalfOpenAndRowsDoNotOverlap) {
  CvWiresBoard b;
  struct Case {
    double x, y;
    std::optional<int> left;
    const char* what;
  };
  const Case cases[] = {
      {1, 30, 0, "3 left of the terminal"},        {-4, 30, 0, "the lower bound is in"},
      {67.9, 30, 0, "just inside the upper bound"}, {68, 30, std::nullopt, "x = 68 is out"},
      {30, 57, 0, "7 below the row's terminal"},    {30, 60, std::nullopt, "between two rows"},
      {30, 64, 1, "the next row starts at 64"},     {30, 250, std::nullopt, "below the last row"},
  };
  for (const Case& c : cases) EXPECT_EQ(b.leftAt({c.x, c.y}), c.left) << c.what;
  // The right column's area runs from 272 up to but not including 344, its lower bound in and its
  // upper bound out as on the left.
  EXPECT_EQ(b.rightAt({340 - 68, 30}), 0);
  EXPECT_EQ(b.rightAt({340 + 4, 30}), std::nullopt);
}

// The colours lie in different orders on the two sides: left rows 0, 1, 2 and 3 belong to right
// rows 2, 1, 3 and 0. The connected list holds left rows in the order they were joined.
TEST(CaravanWiresBoardTest, OnlyTheMatchingColourConnects) {
  CvWiresBoard b;
  b.dragStart({30, 30});  // red, left row 0
  b.dragUpdate({310, 30});  // over right row 0: yellow
  EXPECT_FALSE(b.dragEnd());
  EXPECT_FALSE(b.selected) << "a wrong colour clears the selection";
  EXPECT_TRUE(b.connected.isEmpty());
  b.dragStart({30, 30});
  b.dragUpdate({310, 30 + 124});  // right row 2: red
  b.dragEnd();
  EXPECT_EQ(b.connected, QList<int>{0});
  // Releasing over red again, which is joined, keeps the selection and the end.
  b.dragStart({30, 30 + 62});  // blue
  b.dragUpdate({310, 30 + 124});
  b.dragEnd();
  EXPECT_EQ(b.selected, 1);
  ASSERT_TRUE(b.looseEnd);
  EXPECT_EQ(*b.looseEnd, QPointF(310, 154));
  // A start away from the left terminals does not drop the selection, so this drag can finish the
  // blue wire from wherever its end was left.
  b.dragStart({200, 200});  // away from every left terminal: carries the end along
  b.dragUpdate({310, 92});
  b.dragEnd();
  EXPECT_EQ(b.connected, (QList<int>{0, 1}));
  // A drag from a joined terminal selects nothing; a drag end then does nothing.
  b.dragStart({30, 30});
  EXPECT_FALSE(b.selected);
  EXPECT_FALSE(b.dragEnd());
}

// The widget is fixed at 340 wide so that the board's own coordinates, x = 30 and x = 310, are
// also widget coordinates.
TEST(CaravanWiresGameTest, WonWithTapsAndDragsAndDeafAfterwards) {
  ScopedVirtualClock clock;
  int wins = 0;
  CaravanWiresGame game([&] { ++wins; });
  game.setFixedWidth(340);
  game.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
  saveShot(game, "wires_unplayed");
  const auto left = [](int row) { return QPoint(30, 30 + 62 * row); };
  const auto right = [](int row) { return QPoint(310, 30 + 62 * row); };
  // Blue by two taps.
  QTest::mouseClick(&game, Qt::LeftButton, {}, left(1));
  QTest::mouseClick(&game, Qt::LeftButton, {}, right(1));
  EXPECT_EQ(game.board().connected, QList<int>{1});
  // Green dragged to the wrong row first (red's), then right.
  const auto drag = [&](QPoint from, QPoint to) {
    QTest::mousePress(&game, Qt::LeftButton, {}, from);
    QTest::mouseMove(&game, from + QPoint(20, 0));
    QTest::mouseMove(&game, to);
    QTest::mouseRelease(&game, Qt::LeftButton, {}, to);
  };
  // Green let go over red's terminal joins nothing and clears the selection, so the next drag has
  // to start at the green terminal again.
  drag(left(2), right(2));
  EXPECT_EQ(game.board().connected, QList<int>{1});
  drag(left(2), right(3));
  drag(left(0), right(2));
  saveShot(game, "wires_midway");
  EXPECT_EQ(wins, 0);
  drag(left(3), right(0));
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(game.board().connected, (QList<int>{1, 2, 0, 3})) << "in the order joined";
  saveShot(game, "wires_won");
  // After the win a tap and a repeat of the winning drag must neither select a wire nor call the
  // win callback a second time.
  QTest::mouseClick(&game, Qt::LeftButton, {}, left(0));
  drag(left(3), right(0));
  EXPECT_FALSE(game.board().selected);
  EXPECT_EQ(wins, 1);
}

// The game is declared last and so destroyed first, while the counter its callback writes to and
// the clock its timers run on still exist.
class CaravanCrankGameTest : public ::testing::Test {
 protected:
  ScopedVirtualClock clock;
  int wins = 0;
  std::unique_ptr<CaravanCrankGame> game = std::make_unique<CaravanCrankGame>([this] { ++wins; });
};

TEST_F(CaravanCrankGameTest, HoldingFillsTheRingOneStepPer33Ms) {
  game->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(game.get()));
  saveShot(*game, "crank_unplayed");
  QPushButton* hold = game->holdButton();
  const QPoint mid = hold->rect().center();
  QTest::mousePress(hold, Qt::LeftButton, {}, mid);
  // Each step adds 0.024, so 20 steps give 0.48.
  clock->advance(20 * CaravanCrankGame::kStepMs);
  EXPECT_NEAR(game->progress(), 0.48, 1e-9);
  QTest::mouseRelease(hold, Qt::LeftButton, {}, mid);
  clock->advance(10 * CaravanCrankGame::kStepMs);
  EXPECT_NEAR(game->progress(), 0.48, 1e-9) << "it never runs back, nor on";
  const QImage wheel = game->wheel()->grab().toImage();
  saveShot(*game, "crank_midway");
  // On the ring, a little clockwise of the top: 48 % of the way to gold.
  const double a = -M_PI / 2 + 0.5;
  const QPoint onRing(static_cast<int>(std::lround(78 + 72 * std::cos(a))),
                      static_cast<int>(std::lround(78 + 72 * std::sin(a))));
  // The grabbed image is measured in device pixels, so the point is scaled by the device pixel
  // ratio first.
  const QRgb got = wheel.pixel(onRing * wheel.devicePixelRatio());
  EXPECT_NEAR(qRed(got), 0xE0, 1);
  EXPECT_NEAR(qGreen(got), 0x9C, 1);
  EXPECT_NEAR(qBlue(got), 0x3C, 1);
  QTest::mousePress(hold, Qt::LeftButton, {}, mid);
  // With the 20 steps before, this makes 41 steps, or 0.984, just short of full. The 42nd would
  // give 1.008, and the progress is capped at exactly 1.
  clock->advance(21 * CaravanCrankGame::kStepMs);
  EXPECT_EQ(wins, 0);
  clock->advance(CaravanCrankGame::kStepMs);
  EXPECT_EQ(game->progress(), 1.0);
  EXPECT_EQ(wins, 1) << "the 42nd step wins";
  QTest::mouseRelease(hold, Qt::LeftButton, {}, mid);
  saveShot(*game, "crank_won");
  QTest::mousePress(hold, Qt::LeftButton, {}, mid);
  clock->advance(5 * CaravanCrankGame::kStepMs);
  EXPECT_EQ(wins, 1) << "presses after the win change nothing";
}

// The steps keep the beat of the first press. Pressed at 0 and again at 10 ms, the crank still
// takes its step at 33 ms, where a timer restarted by the second press would not fire before 43
// ms. The next step comes at 66 ms.
TEST_F(CaravanCrankGameTest, PressingAgainWithinAStepDoesNotTurnFaster) {
  game->press();
  clock->advance(10);
  game->release();
  game->press();
  clock->advance(23);
  EXPECT_NEAR(game->progress(), 0.024, 1e-12);
  game->release();
  game->press();
  clock->advance(32);
  EXPECT_NEAR(game->progress(), 0.024, 1e-12);
  clock->advance(1);
  EXPECT_NEAR(game->progress(), 0.048, 1e-12);
}

TEST(CaravanSortGameTest, CratesFromOneToFiveAndAWrongMarkThatClears) {
  ScopedVirtualClock clock;
  int wins = 0;
  CaravanSortGame game([&] { ++wins; });
  game.setFixedWidth(340);
  game.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
  saveShot(game, "sort_unplayed");
  const auto tap = [&](int n) { QTest::mouseClick(game.crate(n), Qt::LeftButton, {}, game.crate(n)->rect().center()); };
  EXPECT_EQ(game.crate(4)->y() > game.crate(3)->y(), true) << "crate 4 starts a second line";
  // Crate 1 is due, so tapping 3 only marks it as wrong; the crate wanted next does not change.
  tap(3);
  EXPECT_EQ(game.wrong(), 3);
  EXPECT_EQ(game.next(), 1);
  EXPECT_TRUE(game.findChild<QLabel*>("cvSortNext")->text().endsWith(": 1"));
  clock->advance(CaravanSortGame::kWrongMs);
  EXPECT_FALSE(game.wrong());
  tap(1);
  EXPECT_EQ(game.next(), 2);
  tap(4);
  clock->advance(100);
  tap(5);
  EXPECT_EQ(game.wrong(), 5) << "the mark moves at once";
  // Crate 4 was tapped at 0 ms and crate 5 at 100 ms. This stops at 280 ms, when the first mark
  // would have run out, while the mark on 5 lasts until 380 ms. A timer left over from the first
  // tap would clear it too early.
  clock->advance(CaravanSortGame::kWrongMs - 100);
  EXPECT_EQ(game.wrong(), 5) << "cleared 280 ms after the second tap, not the first";
  clock->advance(100);
  EXPECT_FALSE(game.wrong());
  // Crate 1 is already sorted, so a tap on it is ignored and not held against the player.
  tap(1);
  EXPECT_FALSE(game.wrong()) << "a sorted crate is no wrong tap";
  tap(2);
  saveShot(game, "sort_midway");
  tap(3);
  tap(4);
  EXPECT_EQ(wins, 0);
  tap(5);
  EXPECT_EQ(wins, 1);
  // One past the last crate means that all five are sorted, and further taps change nothing.
  EXPECT_EQ(game.next(), 6);
  tap(5);
  tap(1);
  EXPECT_EQ(wins, 1);
  saveShot(game, "sort_won");
}

TEST(CaravanAimGameTest, TheSweepStartsWhenTheGameIsFirstShown) {
  ScopedVirtualClock clock;
  CaravanAimGame game([] {});
  game.setFixedWidth(340);
  clock->advance(500);
  EXPECT_EQ(game.value(), 0) << "the arrow swept before anyone saw it";
  game.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
  EXPECT_EQ(game.value(), 0);
  // A full sweep takes 1100 ms at first, so 550 ms brings the arrow to 0.5.
  clock->advance(550);
  EXPECT_NEAR(game.value(), 0.5, 1e-12);
  // No virtual time passes between hiding and showing, so a changed value could only come from a
  // sweep that started over.
  game.hide();
  game.show();
  EXPECT_NEAR(game.value(), 0.5, 1e-12) << "shown again, it goes on where it was";
}

// The value runs from 0 to 1 and back, one way per period. Only values strictly between 0.41 and
// 0.59 hit. The first hit in a row sets the period to 900 ms and the second to 720 ms, and a miss
// resets the count but leaves the period.
TEST(CaravanAimGameTest, ThreeHitsInARowWinAndEachHitSpeedsTheSweep) {
  ScopedVirtualClock clock;
  int wins = 0;
  CaravanAimGame game([&] { ++wins; });
  game.setFixedWidth(340);
  game.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
  saveShot(game, "aim_unplayed");
  const auto shoot = [&] { QTest::mouseClick(game.shootButton(), Qt::LeftButton, {}, game.shootButton()->rect().center()); };
  // 451 / 1100 is exactly 0.41, the window's lower edge; 198 ms later 649 / 1100 is exactly 0.59,
  // its upper edge. The miss in between must not disturb the sweep, or the second value would be
  // off.
  clock->advance(451);
  ASSERT_EQ(game.value(), 0.41);
  shoot();
  EXPECT_EQ(game.flash(), -1) << "0.41 is outside the window";
  clock->advance(198);
  ASSERT_EQ(game.value(), 0.59);
  shoot();
  EXPECT_EQ(game.flash(), -1) << "and so is 0.59";
  EXPECT_EQ(game.periodMs(), 1100) << "a miss keeps the period";
  clock->advance(CaravanAimGame::kFlashMs);
  EXPECT_EQ(game.flash(), 0);
  // Back to 0.5 on the way down (1.5 periods from the start), then hit.
  clock->advance(1650 - 649 - CaravanAimGame::kFlashMs);
  ASSERT_NEAR(game.value(), 0.5, 1e-12);
  shoot();
  EXPECT_EQ(game.hits(), 1);
  EXPECT_EQ(game.periodMs(), 900);
  // After a hit the arrow goes on from the same place but to the right: 0.5 + 72 / 900 = 0.58,
  // still inside the window.
  clock->advance(72);
  EXPECT_NEAR(game.value(), 0.58, 1e-12) << "restarted from where it was, to the right";
  shoot();
  EXPECT_EQ(game.hits(), 2);
  EXPECT_EQ(game.periodMs(), 720);
  saveShot(game, "aim_midway");
  // Half a period of 720 ms carries 0.58 to 1.08, which folds back to 0.92, well outside the
  // window.
  clock->advance(360);
  shoot();
  EXPECT_EQ(game.hits(), 0) << "a miss ends the streak";
  EXPECT_EQ(game.periodMs(), 720);
  clock->advance(100);
  EXPECT_EQ(game.flash(), -1);
  clock->advance(1000);  // a second shot restarts the 220 ms
  const double v = game.value();
  // The arrow is moving right here, at about 0.608. It next rises through the middle after 2.5 - v
  // periods, about 1.892 of them or 1362 ms, counting the way to the right end and back.
  const qint64 toMiddle = static_cast<qint64>(std::lround(std::fmod(2.5 - v, 2.0) * 720));
  clock->advance(toMiddle);
  ASSERT_NEAR(game.value(), 0.5, 0.01);
  shoot();
  // The period follows the count of the new streak, so the first hit slows the sweep down from the
  // 720 ms that the miss had kept.
  EXPECT_EQ(game.periodMs(), 900) << "the next hit sets 900 ms";
  for (int k = 0; k < 2; ++k) {
    const double at = game.value();
    // Each hit sends the arrow to the right again, so below the middle the wait is 0.5 - at
    // periods. Above it the arrow has to go to the end and back first, 2.5 - at periods.
    clock->advance(static_cast<qint64>(std::lround((0.5 - at < 0 ? 2.5 - at : 0.5 - at) * game.periodMs())));
    ASSERT_GT(game.value(), 0.41);
    ASSERT_LT(game.value(), 0.59);
    shoot();
  }
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(game.hits(), 3);
  saveShot(game, "aim_won");
}

// An unknown kind and an empty one both open the crank.
TEST(CaravanTaskDialogGamesTest, EachKindPlaysItsGameAndAClosedDialogLeavesNoTimer) {
  ScopedVirtualClock clock;
  QWidget page;
  page.setLayoutDirection(Qt::RightToLeft);  // as the page lays itself out in Arabic
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  struct Case {
    const char* kind;
    const char* game;
  };
  const Case cases[] = {{"wires", "cvWires"}, {"crank", "cvCrank"}, {"sort", "cvSort"}, {"aim", "cvAim"},
                        {"well", "cvCrank"},  {"", "cvCrank"}};
  for (const Case& c : cases) {
    std::optional<bool> result;
    QPointer<CaravanTaskDialog> dialog =
        CaravanTaskDialog::open(&page, QString::fromLatin1(c.kind), [&](bool won) { result = won; });
    ASSERT_TRUE(dialog->findChild<QWidget*>(QString::fromLatin1(c.game))) << c.kind;
    if (page.layoutDirection() == Qt::RightToLeft) saveShot(page, QStringLiteral("dialog_rtl_") + QString::fromLatin1(c.kind));
    // Puts the game in the middle of something timed before the dialog goes: a turning crank, a
    // wrong mark on crate 4 while 1 is due, or the flash of a shot.
    if (auto* crank = dialog->findChild<CaravanCrankGame*>()) crank->press();
    if (auto* sort = dialog->findChild<CaravanSortGame*>()) sort->tapCrate(4);
    if (auto* aim = dialog->findChild<CaravanAimGame*>()) aim->shoot();
    clock->advance(10);
    dialog->dismiss();
    clock->advance(CaravanTaskDialog::kFadeDoneMs);
    // No event loop runs here, so deletes asked for with deleteLater() happen only when they are
    // sent by hand. Only then does the guarded pointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog) << c.kind;
    // An optional without a value does not equal false, so this also proves that the callback ran.
    EXPECT_EQ(result, false) << c.kind;
    EXPECT_EQ(clock->activeTimers(), 0) << c.kind;
  }
}

// The page covers only the lower right part of its window, which lets the tests tell a dialog laid
// over the window from one laid over the page. The clock is declared before the widgets, so it
// outlives their timers.
class CaravanTaskDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(820, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    page = new QWidget(&window);
    page->setGeometry(350, 300, 470, 225);  // a game inside a voice room
    page->show();
  }
  CaravanTaskDialog* open(const char* kind) {
    return CaravanTaskDialog::open(page, QString::fromLatin1(kind), [this](bool won) { result = won; });
  }
  // Call it once the dialog is already closing: it runs out the fade and the deferred delete but
  // does not dismiss anything itself.
  void gone(const QPointer<CaravanTaskDialog>& dialog) {
    clock->advance(CaravanTaskDialog::kFadeDoneMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
  }
  ScopedVirtualClock clock;
  QWidget window;
  QWidget* page = nullptr;
  std::optional<bool> result;
};

TEST_F(CaravanTaskDialogTest, ItFadesAndGrowsInOverTheWholeWindowAndFadesOut) {
  const QImage before = window.grab().toImage();
  QPointer<CaravanTaskDialog> dialog = open("crank");
  EXPECT_EQ(dialog->geometry(), window.rect()) << "the card keeps to the small page";
  EXPECT_LT(dialog->openness(), 0.2);
  // While the dialog fades in, the real card is kept outside the dialog's own area; it takes its
  // place in the middle once fully open.
  EXPECT_FALSE(dialog->rect().intersects(dialog->card()->geometry())) << "the card shows before it faded in";
  clock->advance(CaravanTaskDialog::kFadeMs / 2);
  EXPECT_GT(dialog->openness(), 0.2);
  EXPECT_LT(dialog->openness(), 1);
  clock->advance(CaravanTaskDialog::kFadeDoneMs);
  EXPECT_EQ(dialog->openness(), 1);
  EXPECT_EQ(dialog->cardScale(), 1);
  EXPECT_EQ(dialog->card()->geometry().center(), dialog->rect().center());
  EXPECT_EQ(dialog->card()->width(), 384);
  const QImage shown = window.grab().toImage();
  // The pixel at 4, 4 is far from the centred card, so only the barrier can have changed it.
  EXPECT_NE(shown.pixel(4, 4), before.pixel(4, 4)) << "no barrier drawn";
  EXPECT_NE(shown.pixel(dialog->card()->geometry().topLeft() + QPoint(30, 30)),
            before.pixel(dialog->card()->geometry().topLeft() + QPoint(30, 30)))
      << "no card drawn";
  dialog->dismiss();
  clock->advance(CaravanTaskDialog::kFadeMs / 2);
  ASSERT_TRUE(dialog) << "it went without fading out";
  EXPECT_LT(dialog->openness(), 1);
  // Here the optional must still be empty. After gone() it must hold false, so the callback runs
  // once the dialog has gone.
  EXPECT_FALSE(result) << "the result came before the dialog went";
  gone(dialog);
  EXPECT_EQ(result, false);
}

TEST_F(CaravanTaskDialogTest, OnlyTheCloseAfterAWinGivesTrue) {
  struct Case {
    const char* what;
    bool tapAfterWin;
    bool want;
  };
  for (const Case c : {Case{"left to close by itself", false, true}, Case{"dismissed after the win", true, false}}) {
    result.reset();
    QPointer<CaravanTaskDialog> dialog = open("sort");
    clock->advance(CaravanTaskDialog::kFadeDoneMs);
    dialog->complete();
    // Completing twice must not change the outcome or close the dialog early.
    dialog->complete();
    // The corner at 4, 4 lies on the barrier outside the card, so this dismisses the dialog during
    // the wait after the win, and the result turns to false.
    if (c.tapAfterWin) QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    clock->advance(CaravanTaskDialog::kCloseAfterWinMs);
    gone(dialog);
    EXPECT_EQ(result, c.want) << c.what;
  }
}

TEST_F(CaravanTaskDialogTest, ASmallWindowShrinksTheWholeCardAndItStillPlays) {
  window.resize(330, 300);
  page->setGeometry(0, 0, 330, 300);
  QCoreApplication::processEvents();
  QPointer<CaravanTaskDialog> dialog = open("crank");
  clock->advance(CaravanTaskDialog::kFadeDoneMs);
  const QSize card = dialog->card()->size();
  const double scale = dialog->cardScale();
  ASSERT_LT(scale, 1);
  // The card keeps 12 pixels free on each side, so 330 x 300 leaves 306 x 276. The tighter of the
  // two ratios sets the scale.
  EXPECT_NEAR(scale, std::min(306.0 / card.width(), 276.0 / card.height()), 1e-9);
  auto* crank = dialog->findChild<CaravanCrankGame*>();
  ASSERT_NE(crank, nullptr);
  // The hold button where the shrunk card shows it.
  const QPointF inCard = crank->holdButton()->mapTo(dialog->card(), crank->holdButton()->rect().center());
  // The shrunk card is centred, so its origin is the dialog's centre less half the scaled size. A
  // point of the full-size card is then scaled and added to it. The press goes to the dialog,
  // which has to pass it on to the button.
  const QPointF origin = QRectF(dialog->rect()).center() - QPointF(card.width(), card.height()) * scale / 2;
  const QPoint shown = (origin + inCard * scale).toPoint();
  QTest::mousePress(dialog, Qt::LeftButton, {}, shown);
  EXPECT_TRUE(crank->holding()) << "a press on the shrunk card missed its button";
  QTest::mouseRelease(dialog, Qt::LeftButton, {}, shown);
  EXPECT_FALSE(crank->holding());
  EXPECT_TRUE(dialog);
  window.resize(820, 560);
  QCoreApplication::processEvents();
  clock->advance(20);
  EXPECT_EQ(dialog->cardScale(), 1) << "a larger window gives the card its size back";
}

TEST_F(CaravanTaskDialogTest, ItGoesOutOfSightWithItsPageAndComesBackWithIt) {
  QPointer<CaravanTaskDialog> dialog = open("sort");
  clock->advance(CaravanTaskDialog::kFadeDoneMs);
  ASSERT_TRUE(dialog->isVisible());
  page->hide();
  EXPECT_FALSE(dialog->isVisible()) << "the dialog stayed over another view of the window";
  page->show();
  EXPECT_TRUE(dialog->isVisible());
  // Deleting the page also takes it off the window's list of children, so the window does not
  // delete it again, and clearing the pointer keeps the fixture from using it.
  delete page;
  page = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog) << "the dialog outlived its page";
  // The result stays empty, not false: when the page itself goes, the callback is not run at all.
  EXPECT_FALSE(result) << "a page that went heard nothing";
}

TEST_F(CaravanTaskDialogTest, TheHeaderBadgeIsARadialGradient) {
  // The crosshair leaves the badge's corners bare.
  QPointer<CaravanTaskDialog> dialog = open("aim");
  clock->advance(CaravanTaskDialog::kFadeDoneMs);
  auto* badge = dialog->findChild<QLabel*>(QStringLiteral("cvTaskBadge"));
  ASSERT_NE(badge, nullptr);
  const QImage shown = badge->grab().toImage();
  // Both points lie on one diagonal, clear of the crosshair, so a difference in lightness comes
  // from the badge's background.
  const QColor inner = shown.pixelColor(11, 11);
  const QColor outer = shown.pixelColor(5, 5);
  EXPECT_GT(inner.lightness(), outer.lightness()) << "one flat colour";
}

}  // namespace
}  // namespace tavrune
