// The tic-tac-toe board as a screen reader and the keyboard meet it.
#include "features/games/tictactoe/presentation/tictactoe_board_view.h"

#include "shared/a11y/accessible_kit.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

class TictactoeBoardViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installAccessibleKit();
    // X in the middle, O top-left; the viewer may take the four edges.
    board = std::make_unique<TictactoeBoardView>(
        TictactoeBoardPicture{{"O", "", "", "", "X", "", "", "", ""}, {}, {1, 3, 5, 7}});
    board->resize(300, 300);
    board->show();
  }
  QAccessibleInterface* cell(int i) const { return QAccessible::queryAccessibleInterface(board.get())->child(i); }

  std::unique_ptr<TictactoeBoardView> board;
};

TEST_F(TictactoeBoardViewTest, EveryCellIsNamedByItsPlaceAndMarkAndOnlyPlayableOnesPress) {
  ASSERT_EQ(QAccessible::queryAccessibleInterface(board.get())->childCount(), 9);
  QSignalSpy taps(board.get(), &TictactoeBoardView::cellTapped);
  struct Case {
    int cell;
    const char* name;
    bool presses;
  };
  const Case cases[] = {
      {0, "row 1, column 1, O", false},
      {4, "row 2, column 2, X", false},
      {5, "row 2, column 3, empty", true},
      {8, "row 3, column 3, empty", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cell(c.cell)->text(QAccessible::Name), QString::fromUtf8(c.name));
    EXPECT_TRUE(cell(c.cell)->rect().isValid());
    QAccessibleActionInterface* action = cell(c.cell)->actionInterface();
    const bool presses = action && action->actionNames().contains(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(presses, c.presses);
    if (presses) action->doAction(QAccessibleActionInterface::pressAction());
    // The press runs after the reply to the reader, on the next turn.
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(taps.size(), 1);
  EXPECT_EQ(taps.at(0).at(0).toInt(), 5);
}

TEST_F(TictactoeBoardViewTest, TheArrowsMoveTheKeyboardsCellAndEnterTapsOnlyAPlayableOne) {
  QSignalSpy taps(board.get(), &TictactoeBoardView::cellTapped);
  board->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(board.get()));
  // Come to by Tab (the window may have given it the focus already).
  board->clearFocus();
  board->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(board->hasFocus());
  EXPECT_EQ(board->markedCell(), 0);
  QTest::keyClick(board.get(), Qt::Key_Return);  // O stands there
  EXPECT_TRUE(taps.isEmpty());
  QTest::keyClick(board.get(), Qt::Key_Right);
  QTest::keyClick(board.get(), Qt::Key_Right);
  QTest::keyClick(board.get(), Qt::Key_Down);
  EXPECT_EQ(board->keyCell(), 5);
  EXPECT_TRUE(cell(5)->state().focused);
  QTest::keyClick(board.get(), Qt::Key_Space);
  ASSERT_EQ(taps.size(), 1);
  EXPECT_EQ(taps.at(0).at(0).toInt(), 5);
  // The board is drawn left to right in every language, and so the arrows go.
  board->setLayoutDirection(Qt::RightToLeft);
  QTest::keyClick(board.get(), Qt::Key_Left);
  EXPECT_EQ(board->keyCell(), 4);
  board->clearFocus();
  EXPECT_EQ(board->markedCell(), -1);
  // A click takes the focus without marking a cell; the first key shows it.
  QTest::mouseClick(board.get(), Qt::LeftButton, {}, board->cellRect(8).center());
  ASSERT_TRUE(board->hasFocus());
  EXPECT_EQ(board->markedCell(), -1) << "a click put the keyboard's mark up";
  QTest::keyClick(board.get(), Qt::Key_Up);
  EXPECT_EQ(board->markedCell(), 1);
}

}  // namespace
}  // namespace tavrune
