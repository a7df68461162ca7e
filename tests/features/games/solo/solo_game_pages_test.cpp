#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/connect4/presentation/connect4_board_view.h"
#include "features/games/solo/presentation/solo_connect4_page.h"
#include "features/games/solo/presentation/solo_tictactoe_page.h"
#include "features/games/solo/presentation/solo_ttt_board_view.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/a11y/live_line.h"
#include "solo_test_random.h"
#include "support/user_click.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::pressAsUser;
using tavrune::testing::UserPress;

namespace {

// Shown and laid out as on screen: the boards size themselves from the width
// their area got, which the layout hands out through posted events.
void showLaidOut(QWidget& page) {
  page.resize(480, 640);
  page.show();
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents();
}

QString soloStatusText(QWidget* page) { return page->findChild<QLabel*>(QStringLiteral("solo_status"))->text(); }

::testing::AssertionResult tapCell(SoloTicTacToePage& page, int cell) {
  UserPress how;
  how.part = page.boardView()->cellRect(cell);
  return pressAsUser(page.boardView(), how);
}

::testing::AssertionResult dropInto(SoloConnect4Page& page, int column) {
  UserPress how;
  how.part = page.boardView()->columnRect(column);
  return pressAsUser(page.boardView(), how);
}

TEST(SoloGamePages, TicTacToeAnswersAfterItsDelayAndIgnoresTapsMeanwhile) {
  ScopedVirtualClock clock;
  SoloTicTacToePage page(2, fixedSoloRandom({}));
  showLaidOut(page);
  EXPECT_EQ(soloStatusText(&page), t(QStringLiteral("solo_your_turn")));
  ASSERT_TRUE(tapCell(page, 0));
  EXPECT_EQ(page.boardView()->board()[0], TttMark::User);
  EXPECT_EQ(soloStatusText(&page), t(QStringLiteral("solo_thinking")));
  ASSERT_TRUE(tapCell(page, 8));  // while the computer is to move
  clock->advance(SoloTicTacToePage::kAnswerDelayMs - 1);
  EXPECT_EQ(page.boardView()->board()[8], TttMark::Free);
  EXPECT_EQ(page.boardView()->board()[4], TttMark::Free);
  clock->advance(1);
  EXPECT_EQ(page.boardView()->board()[4], TttMark::Computer);
  EXPECT_EQ(page.boardView()->board()[8], TttMark::Free);
  EXPECT_EQ(soloStatusText(&page), t(QStringLiteral("solo_your_turn")));
  ASSERT_TRUE(tapCell(page, 4));  // taken
  EXPECT_EQ(page.boardView()->board()[4], TttMark::Computer);
}

TEST(SoloGamePages, TicTacToeEndsWithAgainWhichStartsAfresh) {
  ScopedVirtualClock clock;
  SoloTicTacToePage page(2, fixedSoloRandom({}));
  showLaidOut(page);
  auto* again = page.findChild<QPushButton*>(QStringLiteral("solo_again"));
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->isVisible());
  // 0, 1, then 3: the computer blocks and wins on the diagonal 2-4-6.
  for (int cell : {0, 1, 3}) {
    ASSERT_TRUE(tapCell(page, cell));
    clock->advance(SoloTicTacToePage::kAnswerDelayMs);
  }
  EXPECT_EQ(soloStatusText(&page), t(QStringLiteral("solo_you_lose")));
  ASSERT_TRUE(again->isVisible());
  const SoloTttBoard finished = page.boardView()->board();
  ASSERT_TRUE(tapCell(page, 8));
  EXPECT_EQ(page.boardView()->board(), finished);
  ASSERT_TRUE(tavrune::testing::clickAsUser(again));
  EXPECT_EQ(page.boardView()->board(), SoloTttBoard{});
  EXPECT_EQ(soloStatusText(&page), t(QStringLiteral("solo_your_turn")));
  EXPECT_FALSE(again->isVisible());
}

// A screen reader reads the nine cells by what stands on them and presses a
// free one as the pointer taps it; the keyboard walks them and Enter taps.
// The turn line says whose turn it is as it changes.
TEST(SoloGamePages, TicTacToeIsPlayedByAReaderAndByTheKeys) {
  installAccessibleKit();
  ScopedVirtualClock clock;
  SoloTicTacToePage page(2, fixedSoloRandom({}));
  showLaidOut(page);
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(page.boardView());
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->childCount(), 9);
  const auto cell = [&](int c) { return QAccessible::queryAccessibleInterface(page.boardView())->child(c); };
  EXPECT_EQ(cell(0)->text(QAccessible::Name), BoardCells::rowColumnName(0, 0) + ", " + t(QStringLiteral("a11y_empty")));
  EXPECT_EQ(cell(0)->role(), QAccessible::Cell);
  EXPECT_EQ(liveLineSaid(page.findChild<QLabel*>(QStringLiteral("solo_status"))), t(QStringLiteral("solo_your_turn")));
  ASSERT_NE(cell(0)->actionInterface(), nullptr);
  cell(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(page.boardView()->board()[0], TttMark::User) << "the reader's press placed no mark";
  EXPECT_EQ(cell(0)->text(QAccessible::Name), BoardCells::rowColumnName(0, 0) + ", X");
  EXPECT_TRUE(cell(0)->actionInterface()->actionNames().isEmpty()) << "a taken cell offers a press";
  EXPECT_EQ(liveLineSaid(page.findChild<QLabel*>(QStringLiteral("solo_status"))), t(QStringLiteral("solo_thinking")));
  clock->advance(SoloTicTacToePage::kAnswerDelayMs);
  EXPECT_EQ(cell(4)->text(QAccessible::Name), BoardCells::rowColumnName(1, 1) + ", O");

  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  page.boardView()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(page.boardView()->hasFocus());
  QTest::keyClick(page.boardView(), Qt::Key_Right);
  QTest::keyClick(page.boardView(), Qt::Key_Right);
  QTest::keyClick(page.boardView(), Qt::Key_Down);
  EXPECT_EQ(page.boardView()->keyCell(), 5);
  QTest::keyClick(page.boardView(), Qt::Key_Return);
  EXPECT_EQ(page.boardView()->board()[5], TttMark::User) << "Enter on the keyboard's cell placed no mark";
}

TEST(SoloGamePages, ClosedPageDropsThePendingAnswer) {
  ScopedVirtualClock clock;
  auto* page = new SoloConnect4Page(2, fixedSoloRandom({}));
  showLaidOut(*page);
  ASSERT_TRUE(dropInto(*page, 3));
  EXPECT_EQ(soloStatusText(page), t(QStringLiteral("solo_thinking")));
  delete page;
  clock->advance(SoloConnect4Page::kAnswerDelayMs);
  EXPECT_EQ(clock->activeTimers(), 0);
}

TEST(SoloGamePages, ConnectFourAnswersTheCentreAndRefusesDropsMeanwhile) {
  ScopedVirtualClock clock;
  SoloConnect4Page page(2, fixedSoloRandom({}));
  showLaidOut(page);
  ASSERT_TRUE(dropInto(page, 3));
  showLaidOut(page);  // the board drawn for the drop
  // The top row is drawn first: the bottom row starts at cell 35.
  EXPECT_EQ(page.boardView()->picture().board.at(35 + 3), QStringLiteral("Y"));
  EXPECT_TRUE(page.boardView()->picture().playable.isEmpty());
  ASSERT_TRUE(dropInto(page, 0));
  showLaidOut(page);
  EXPECT_EQ(page.boardView()->picture().board.at(35 + 0), QString());
  clock->advance(SoloConnect4Page::kAnswerDelayMs);
  EXPECT_EQ(page.boardView()->picture().board.at(28 + 3), QStringLiteral("R"));
  EXPECT_EQ(soloStatusText(&page), t(QStringLiteral("solo_your_turn")));
  EXPECT_EQ(page.boardView()->picture().playable.size(), 7);
}

}  // namespace
