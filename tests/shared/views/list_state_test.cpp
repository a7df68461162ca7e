/*
 * Exercises the two helpers that fill and empty a list's layout: showListState puts a spinner or
 * an empty text in place of the rows, and clearListRows removes whatever is there. The fixture
 * keeps one list in a visible host, and the tests watch its widgets to tell a row that is merely
 * hidden from one that is destroyed. Rows can go at once or on the next turn of the event loop,
 * and the second timing is driven here by sending the deferred deletes by hand.
 */
#include "shared/views/list_state.h"

#include "shared/widgets/ui_test_fixture.h"
#include "support/test_async.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class ListStateTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    host_ = new QWidget(window());
    list_ = new QVBoxLayout(host_);
    host_->resize(window()->size());
    host_->show();
  }
  // The QPointer turns null when the label is destroyed, so a test can ask about the row
  // afterwards without touching freed memory.
  QPointer<QLabel> addRow() {
    auto* row = new QLabel(QStringLiteral("row"), host_);
    list_->addWidget(row);
    row->show();
    return row;
  }
  QWidget* host_ = nullptr;
  QVBoxLayout* list_ = nullptr;
};

// The two names are the object names the tests search for, and 28 is the width and height expected
// of the spinner.
const ListStateLook kLook{QStringLiteral("nothing here"), QStringLiteral("list_empty"), QStringLiteral("list_spinner"), 28};

}  // namespace

TEST_F(ListStateTest, EachStateShowsItsOwnPartAndTellsTheCallerWhetherRowsBelong) {
  struct Case {
    const char* name;
    bool loading;
    bool empty;
    ListStateLook look;
    bool stateShown;
    const char* shownName;
  };
  // Loading wins over empty. With no text to show, an empty list answers false, just as one with
  // rows does.
  const Case cases[] = {
      {"loading", true, false, kLook, true, "list_spinner"},
      {"loading an empty list", true, true, kLook, true, "list_spinner"},
      {"found nothing", false, true, kLook, true, "list_empty"},
      {"found nothing, no text to say so", false, true, ListStateLook{}, false, nullptr},
      {"rows", false, false, kLook, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    addRow();
    EXPECT_EQ(showListState(list_, c.loading, c.empty, c.look), c.stateShown);
    // Looked up before any posted event runs, so a row waiting for a deferred delete would be
    // caught here.
    for (QLabel* label : host_->findChildren<QLabel*>()) EXPECT_NE(label->text(), "row") << "the old row is gone";
    tavrune::testing::settlePosted();
    if (c.shownName) {
      QWidget* shown = host_->findChild<QWidget*>(QLatin1String(c.shownName));
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->isVisible());
    }
    if (c.loading) {
      EXPECT_EQ(host_->findChild<Spinner*>()->size(), QSize(28, 28));
    }
    // The cases share one list, so the spinner or text of this one must not be found by the next.
    clearListRows(list_);
  }
}

TEST_F(ListStateTest, RowsLeftForTheNextTurnAreOutOfSightAtOnce) {
  QPointer<QLabel> row = addRow();
  clearListRows(list_, OldRows::goNextTurn);
  ASSERT_FALSE(row.isNull()) << "a click inside it may still be running";
  EXPECT_FALSE(row->isVisible());
  EXPECT_EQ(list_->count(), 0);
  // No event loop runs in the test, so the pending deletes are delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(row.isNull());
}

// A row laid out as a layout of its own keeps its widgets in the list's
// parent: they go with the row, for either timing.
TEST_F(ListStateTest, TheWidgetsOfARowLaidOutInItsOwnLayoutGoWithIt) {
  for (OldRows when : {OldRows::goNow, OldRows::goNextTurn}) {
    auto* line = new QHBoxLayout;
    QPointer<QLabel> name = new QLabel(QStringLiteral("name"), host_);
    QPointer<QLabel> badge = new QLabel(QStringLiteral("badge"), host_);
    line->addWidget(name);
    line->addWidget(badge);
    list_->addLayout(line);
    tavrune::testing::settlePosted();
    ASSERT_TRUE(name->isVisible());
    clearListRows(list_, when);
    EXPECT_EQ(list_->count(), 0);
    // With goNow the pointer is already null; with goNextTurn the widget still lives but must be
    // hidden.
    EXPECT_TRUE(name.isNull() || !name->isVisible());
    EXPECT_TRUE(badge.isNull() || !badge->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(name.isNull());
    EXPECT_TRUE(badge.isNull());
  }
}

// A row that had the focus takes it with it, as a destroyed row would, rather
// than handing it to the next control: a page that gives the keys back to its
// own view when nothing holds them still sees nothing holding them.
TEST_F(ListStateTest, TheFocusInARowLeftForTheNextTurnGoesNowhere) {
  // Qt hands the focus on when a focused widget is hidden. This button gives it somewhere to go,
  // so the last check means something.
  auto* outside = new QPushButton(QStringLiteral("outside"), window());
  outside->show();
  auto* row = new QPushButton(QStringLiteral("vote"));
  list_->addWidget(row);
  tavrune::testing::settlePosted();
  window()->activateWindow();
  // focusWidget() answers null while the window is inactive, so the focus can only be set up after
  // this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  row->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), row);
  clearListRows(list_, OldRows::goNextTurn);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
}
