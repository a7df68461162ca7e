/*
 * Drives showSnack() in the fixture's window and checks the widget it returns: where it sits, its
 * text, how long it lives, and what its action does. Time is virtual, so advance() moves the clock
 * and then processes events instead of waiting. A finished bar is hidden first and destroyed later
 * by a deferred delete, so tests flush those deletes before they expect a bar to be gone.
 */
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/ui_test_fixture.h"
#include "core/app_kernel/l10n.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class SnackBarTest : public UiTest {
 protected:
  // Looks at direct children only: a bar parented to an inner widget instead of the window is not
  // counted.
  QList<QWidget*> bars() { return window()->findChildren<QWidget*>("snackBar", Qt::FindDirectChildrenOnly); }
  // With no bar or several, returns a marker such as "<2 bars>", so a failed comparison shows how
  // many there were.
  QString shownText() {
    const QList<QWidget*> shown = bars();
    if (shown.size() != 1) return QStringLiteral("<%1 bars>").arg(shown.size());
    return shown.first()->findChild<QLabel*>("snackText")->text();
  }
};

}  // namespace

TEST_F(SnackBarTest, ShowsTheTextAtTheBottomAndGoesAfterItsTime) {
  auto* child = new QWidget(window());
  QWidget* bar = showSnack(child, "Saved");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->parentWidget(), window()) << "snack bars float over the whole window";
  EXPECT_EQ(shownText(), "Saved");
  EXPECT_EQ(bar->width(), 400);
  // QRect::bottom() is top + height - 1, hence the extra 1: in the 560 pixel high window the bar's
  // last row is 543.
  EXPECT_EQ(bar->geometry().bottom(), window()->height() - 16 - 1);
  EXPECT_EQ(bar->findChild<QLabel*>("snackText")->textFormat(), Qt::PlainText);

  // Still there after 3900 ms and gone by 4100, so the bar's time must end between the two.
  advance(3900);
  EXPECT_EQ(bars().size(), 1);
  QPointer<QWidget> going(bar);
  advance(200);
  // Off the screen at once, shadow and all, before it is destroyed.
  ASSERT_FALSE(going.isNull());
  EXPECT_FALSE(going->isVisible());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(bars().isEmpty());
}

TEST_F(SnackBarTest, ANewMessageReplacesTheOneShowing) {
  showSnack(window(), "first");
  showSnack(window(), "second");
  // The replaced bar may still be waiting for its deferred delete and would be counted as a second
  // one.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shownText(), "second");
}

TEST_F(SnackBarTest, SpansANarrowWindow) {
  window()->resize(420, 500);
  QWidget* bar = showSnack(window(), "narrow");
  // 420 - 32 = 388, less than the 400 the bar takes when there is room.
  EXPECT_EQ(bar->width(), 420 - 32);
  window()->resize(1000, 600);
  QApplication::processEvents();
  EXPECT_EQ(bar->width(), 400) << "the bar follows the window";
}

TEST_F(SnackBarTest, ActionRunsAndClosesTheBar) {
  int taps = 0;
  QWidget* bar = showSnack(window(), "Deleted", SnackAction{"Undo", [&] { ++taps; }});
  auto* action = bar->findChild<QPushButton*>("snackAction");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), "Undo");
  QTest::mouseClick(action, Qt::LeftButton);
  EXPECT_FALSE(bar->isVisible());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(bars().isEmpty());
}

TEST_F(SnackBarTest, NoContextShowsNothing) { EXPECT_EQ(showSnack(nullptr, "lost"), nullptr); }

TEST_F(SnackBarTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const auto build = [](QWidget* host) -> QWidget* {
    showSnack(host, t("upload_failed"), SnackAction{t("retry"), [] {}});
    return host;
  };
  expectShots(saveShots({"snack_bar", build, {QSize(420, 300), QSize(820, 560)}, [this] { advance(250); }}), 2);
}
