// App-wide layers stand where they cover none of the page's controls.
#include "shared/status/app_layer.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class AppLayerTest : public UiTest {};

QRect inWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint()), w->size()); }

}  // namespace

// "Link copied" stood over the link dialog's buttons.
TEST_F(AppLayerTest, ASnackInADialogLeavesItsButtonsFree) {
  QDialog dialog(window());
  dialog.resize(420, 220);
  auto* column = new QVBoxLayout(&dialog);
  column->addWidget(new QLabel(QStringLiteral("https://tavrune.example/j/abc"), &dialog));
  column->addStretch(1);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::AcceptRole);
  QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  column->addWidget(buttons);
  dialog.show();
  QApplication::processEvents();
  QWidget* bar = showSnack(copy, QStringLiteral("Link copied"));
  ASSERT_NE(bar, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(isAppLayer(bar));
  for (QPushButton* b : {copy, close}) {
    EXPECT_FALSE(bar->geometry().intersects(inWindow(b))) << b->text().toStdString() << " is under the snack";
  }
  EXPECT_TRUE(dialog.rect().contains(bar->geometry()));
}

// With nothing in the way the snack keeps its place at the bottom.
TEST_F(AppLayerTest, ClearPlaceKeepsThePreferredPlaceWhenItIsFree) {
  auto* top = new QPushButton(QStringLiteral("Top"), window());
  top->setGeometry(10, 10, 100, 40);
  top->show();
  auto* bottom = new QPushButton(QStringLiteral("Send"), window());
  bottom->setGeometry(10, 500, 100, 40);
  bottom->show();
  QApplication::processEvents();
  const QRect free(300, 500, 200, 40);
  EXPECT_EQ(clearPlace(window(), nullptr, free), free);
  const QRect over(0, 500, 200, 40);
  const QRect placed = clearPlace(window(), nullptr, over);
  EXPECT_LT(placed.bottom(), 500);
  EXPECT_EQ(placed.x(), 0);
  EXPECT_TRUE(coversNoControl(window(), nullptr, placed));
}

// A call's control bar is kept off as a whole: a note placed to miss its
// buttons still lay on the bar's ground above them.
TEST_F(AppLayerTest, AStripKeptClearIsKeptOffWhole) {
  window()->resize(820, 560);
  auto* strip = new QWidget(window());
  strip->setGeometry(0, 496, 820, 64);
  auto* mic = new QPushButton(QStringLiteral("Mic"), strip);
  mic->setGeometry(300, 10, 44, 44);
  strip->show();
  QApplication::processEvents();
  const QRect bottom(210, 491, 400, 53);
  markKeptClear(strip);
  EXPECT_TRUE(isKeptClear(strip));
  const QRect placed = clearPlace(window(), nullptr, bottom);
  EXPECT_LT(placed.bottom(), 496 - 8) << "the note lies on the bar or touches it";
  EXPECT_EQ(placed.x(), 210);
}

// A snack shown as one page closes stood over the controls of the page
// opened after it (a meeting's microphone and leave buttons): a layer moves
// clear of controls that come under it after it was placed.
TEST_F(AppLayerTest, ASnackMovesClearOfControlsShownUnderItLater) {
  QWidget* bar = showSnack(window(), QStringLiteral("The meeting has ended"));
  ASSERT_NE(bar, nullptr);
  QApplication::processEvents();
  const QRect first = bar->geometry();
  auto* page = new QWidget(window());
  page->setGeometry(window()->rect());
  auto* leave = new QPushButton(QStringLiteral("Leave"), page);
  leave->setGeometry(first.center().x() - 40, first.top(), 80, first.height());
  page->show();
  bar->raise();
  QApplication::processEvents();
  EXPECT_FALSE(bar->geometry().intersects(inWindow(leave))) << "the snack stayed over the page's button";
  leave->move(leave->x(), first.top() - 200);
  QApplication::processEvents();
  EXPECT_EQ(bar->geometry(), first) << "the snack went back to its place once the button moved away";
}
