/*
 * Checks which mouse events make a TapRow run its action, and that the row survives an action that
 * destroys it. Most tests send a lone release straight to the row, which allows points outside it;
 * one goes through a full press and release.
 */
#include "shared/widgets/tap_row.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTest>

using tavrune::TapRow;
using tavrune::testing::UiTest;

namespace {

class TapRowTest : public UiTest {
 protected:
  // The window owns the row, so one that a test does not delete goes with the window in TearDown.
  TapRow* shownRow(std::function<void()> onTap) {
    auto* row = new TapRow(std::move(onTap), window());
    row->setGeometry(10, 10, 200, 40);
    row->show();
    return row;
  }
  // A release at `at` (row coordinates) with `button`, as after a press inside.
  static void release(QWidget* row, Qt::MouseButton button, QPoint at) {
    // The button is the one that changed; the set of buttons still held is empty, as it is once
    // the last one is up.
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(at), row->mapToGlobal(QPointF(at)), button, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(row, &event);
  }
};

}  // namespace

TEST_F(TapRowTest, OnlyALeftReleaseInsideTaps) {
  struct Case {
    const char* what;
    Qt::MouseButton button;
    QPoint at;
    int taps;
  };
  // The row is 200 by 40, so (199, 39) is its last pixel inside, while y = 60 and x = -3 fall
  // outside.
  const Case cases[] = {
      {"left inside", Qt::LeftButton, QPoint(100, 20), 1},
      {"left on the last pixel", Qt::LeftButton, QPoint(199, 39), 1},
      {"right inside", Qt::RightButton, QPoint(100, 20), 0},
      {"middle inside", Qt::MiddleButton, QPoint(100, 20), 0},
      {"left dragged off the row", Qt::LeftButton, QPoint(100, 60), 0},
      {"left dragged off the start edge", Qt::LeftButton, QPoint(-3, 20), 0},
  };
  for (const Case& c : cases) {
    int taps = 0;
    TapRow* row = shownRow([&taps] { ++taps; });
    release(row, c.button, c.at);
    EXPECT_EQ(taps, c.taps) << c.what;
    // The action holds a reference to this iteration's counter, so the row must not outlive it.
    delete row;
  }
}

TEST_F(TapRowTest, ARealClickTapsAndTheCursorFollowsTheAction) {
  int taps = 0;
  TapRow* row = shownRow([&taps] { ++taps; });
  EXPECT_EQ(row->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
  EXPECT_EQ(taps, 1);

  row->setOnTap(nullptr);
  EXPECT_EQ(row->cursor().shape(), Qt::ArrowCursor) << "an inert row does not look clickable";
  QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
  EXPECT_EQ(taps, 1);
}

TEST_F(TapRowTest, TheActionMayDeleteItsRow) {
  QPointer<TapRow> row;
  bool ran = false;
  // The pointer is captured by reference because it is assigned only after the lambda has been
  // made.
  row = shownRow([&row, &ran] {
    delete row.data();
    // Reached through the lambda's own captures after the row is gone, so the callable has to
    // outlive the row that runs it.
    ran = true;
  });
  release(row, Qt::LeftButton, QPoint(100, 20));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(row.isNull());
}
