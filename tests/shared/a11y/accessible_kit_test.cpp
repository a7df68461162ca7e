// What the accessibility kit gives every widget: plain widgets that act as
// buttons read and work as buttons, icon buttons are named by their tooltips,
// Enter presses a focused button, sheets are dialogs that take and give back
// the focus, and the focus ring shows only after keyboard moves.
#include "shared/a11y/accessible_control.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/a11y/focus_ring.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/tap_row.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

// The kit is installed before a test builds its widgets, and the window is made active because
// hasFocus() is true only inside the active window. Tests read widgets through a11y(), the same
// interface a screen reader would query.
class AccessibleKitTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    installAccessibleKit();
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  }
  // Qt keeps and owns the interface it returns, so callers must not delete it. It may be null for
  // a widget without one.
  static QAccessibleInterface* a11y(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
  // A press counts only if the widget offers the press action by name; having an action interface
  // alone is not enough.
  static bool canPress(QAccessibleInterface* i) {
    return i && i->actionInterface() &&
           i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
  }
};

}  // namespace

TEST_F(AccessibleKitTest, MarkedWidgetsReadWithTheirRoleStateAndPress) {
  int taps = 0;
  auto* row = new TapRow([&taps] { ++taps; }, window());
  row->setAccessibleName("Open");
  auto* inert = new TapRow(window());
  // The next three are bare widgets that carry marks only. With no action and Qt's default focus
  // policy they are expected to be neither focusable nor pressable, so a role by itself must not
  // promise a press.
  auto* toggle = new QWidget(window());
  setAccessibleRole(toggle, QAccessible::Button);
  setAccessibleToggle(toggle, true);
  auto* choice = new QWidget(window());
  setAccessibleRole(choice, QAccessible::Button);
  setAccessibleSelected(choice, false);
  auto* header = new QWidget(window());
  setAccessibleRole(header, QAccessible::Button);
  setAccessibleExpanded(header, false);
  auto* checkable = new QToolButton(window());
  checkable->setCheckable(true);
  setAccessibleRole(checkable, QAccessible::Button);
  // The flags after the role are read in this order: focusable, press, checkable, checked,
  // selectable, expandable. The entries of the table are positional, so a new flag has to be
  // placed the same way in each of them.
  struct Case {
    const char* what;
    QWidget* widget;
    QAccessible::Role role;
    bool focusable, press, checkable, checked, selectable, expandable;
  };
  const std::vector<Case> cases{
      {"row with an action", row, QAccessible::Button, true, true, false, false, false, false},
      {"row without one", inert, QAccessible::ListItem, false, false, false, false, false, false},
      {"toggle on", toggle, QAccessible::Button, false, false, true, true, false, false},
      {"one of a set", choice, QAccessible::Button, false, false, false, false, true, false},
      {"collapsed header", header, QAccessible::Button, false, false, false, false, false, true},
      {"checkable button stays a button", checkable, QAccessible::Button, true, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    // The interface is asked for anew in each round, after all the marks were set, so the values
    // come from the widget's present state.
    QAccessibleInterface* i = a11y(c.widget);
    ASSERT_NE(i, nullptr) << c.what;
    EXPECT_EQ(i->role(), c.role) << c.what;
    EXPECT_EQ(bool(i->state().focusable), c.focusable) << c.what;
    EXPECT_EQ(canPress(i), c.press) << c.what;
    EXPECT_EQ(bool(i->state().checkable), c.checkable) << c.what;
    EXPECT_EQ(bool(i->state().checked), c.checked) << c.what;
    EXPECT_EQ(bool(i->state().selectable), c.selectable) << c.what;
    EXPECT_EQ(bool(i->state().expandable), c.expandable) << c.what;
  }
  EXPECT_EQ(a11y(row)->text(QAccessible::Name), "Open");
  // A row without a name of its own reads as what it shows.
  auto* shown = new TapRow([] {}, window());
  auto* lines = new QVBoxLayout(shown);
  auto* title = new QLabel("ada", shown);
  title->setTextFormat(Qt::PlainText);
  lines->addWidget(title);
  // The second label holds markup and the expected name does not: the texts of the labels are
  // joined with a comma in layout order, and the bold tags are dropped on the way.
  lines->addWidget(new QLabel("see you <b>at</b> six", shown));
  EXPECT_EQ(a11y(shown)->text(QAccessible::Name), "ada, see you at six");
  // The press goes through the accessibility interface and not through a key or the mouse. The
  // row's action is expected to be queued, so the count stays 0 until the events are processed and
  // then becomes 1.
  a11y(row)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(taps, 0) << "the press runs after the reply to the reader";
  QCoreApplication::processEvents();
  EXPECT_EQ(taps, 1);
  // The state read is the state now.
  setAccessibleToggle(toggle, false);
  EXPECT_FALSE(a11y(toggle)->state().checked);
  // Until here the choice was selectable but not selected; these are two separate states, and this
  // call has to change the second.
  setAccessibleSelected(choice, true);
  EXPECT_TRUE(a11y(choice)->state().selected);
  setAccessibleExpanded(header, true);
  EXPECT_TRUE(a11y(header)->state().expanded);
}

TEST_F(AccessibleKitTest, EnterAndSpaceRunARowAndEnterPressesAButton) {
  int taps = 0;
  auto* row = new TapRow([&taps] { ++taps; }, window());
  row->setGeometry(10, 10, 100, 30);
  int clicks = 0;
  auto* tool = new QToolButton(window());
  tool->setGeometry(10, 50, 30, 30);
  QObject::connect(tool, &QToolButton::clicked, [&clicks] { ++clicks; });
  auto* box = new QCheckBox(window());
  box->setGeometry(10, 90, 30, 30);
  // A hidden widget cannot hold the focus, so all three must be shown before setFocus() below has
  // its effect.
  for (QWidget* w : {static_cast<QWidget*>(row), static_cast<QWidget*>(tool), static_cast<QWidget*>(box)}) w->show();
  row->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(row->hasFocus());
  // One tap for Return and one for Space make 2, so neither key may fire twice, for example on
  // both press and release.
  QTest::keyClick(row, Qt::Key_Return);
  QTest::keyClick(row, Qt::Key_Space);
  EXPECT_EQ(taps, 2);
  tool->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tool, Qt::Key_Return);
  // The keypad's Enter is a different key code from Return and arrives with a modifier, so a
  // handler that compares only with Key_Return would leave the count at 1.
  QTest::keyClick(tool, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(clicks, 2);
  // A check box keeps Enter for its dialog; Space still toggles it.
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isChecked());
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_TRUE(box->isChecked());
}

TEST_F(AccessibleKitTest, AnIconButtonIsNamedByItsTooltipUnlessNamedOnPurpose) {
  auto* icon = new QToolButton(window());
  icon->setToolTip("Mute");
  EXPECT_EQ(a11y(icon)->text(QAccessible::Name), "Mute");
  // The name was already read once with the old tooltip, so a name copied at the first reading and
  // never refreshed would fail here.
  icon->setToolTip("Unmute");
  EXPECT_EQ(a11y(icon)->text(QAccessible::Name), "Unmute") << "the name follows the tooltip";
  // This button gets its name before the tooltip and the next one after it. Both orders matter,
  // because a kit that writes the tooltip into the name must still tell its own text from one
  // given on purpose.
  auto* named = new QToolButton(window());
  named->setAccessibleName("Microphone");
  named->setToolTip("Mute");
  EXPECT_EQ(a11y(named)->text(QAccessible::Name), "Microphone");
  auto* renamed = new QToolButton(window());
  renamed->setToolTip("Mute");
  renamed->setAccessibleName("Microphone");
  renamed->setToolTip("Unmute");
  EXPECT_EQ(a11y(renamed)->text(QAccessible::Name), "Microphone") << "a name given after the tooltip stays";
  // A button with words of its own reads as those words, and the tooltip does not replace them.
  auto* worded = new QPushButton("Save", window());
  worded->setToolTip("Keeps it");
  EXPECT_EQ(a11y(worded)->text(QAccessible::Name), "Save");
}

// A field's placeholder is the only words beside it while it is empty: every
// kind of text field a user types in reads as it, unless named on purpose.
TEST_F(AccessibleKitTest, ATextFieldOfAnyKindIsNamedByItsPlaceholder) {
  auto* line = new QLineEdit(window());
  line->setPlaceholderText("Search");
  // QPlainTextEdit and QTextEdit do not derive from one another, nor from QLineEdit, so each needs
  // its own case; handling one class does not cover the others.
  auto* plain = new QPlainTextEdit(window());
  plain->setPlaceholderText("Write in the thread");
  auto* rich = new QTextEdit(window());
  rich->setPlaceholderText("Describe the bug");
  auto* named = new QPlainTextEdit(window());
  named->setPlaceholderText("Write in the thread");
  named->setAccessibleName("Reply");
  for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(plain), static_cast<QWidget*>(rich),
                     static_cast<QWidget*>(named)}) {
    w->show();
  }
  EXPECT_EQ(a11y(line)->text(QAccessible::Name), "Search");
  EXPECT_EQ(a11y(plain)->text(QAccessible::Name), "Write in the thread");
  EXPECT_EQ(a11y(rich)->text(QAccessible::Name), "Describe the bug");
  EXPECT_EQ(a11y(named)->text(QAccessible::Name), "Reply");
}

TEST_F(AccessibleKitTest, ASheetIsADialogThatTakesTheFocusAndGivesItBack) {
  auto* opener = new QPushButton("Open", window());
  opener->setGeometry(10, 10, 80, 30);
  opener->show();
  // The opener must hold the focus before the sheet opens, since that is the control the sheet has
  // to return to at the end.
  opener->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(opener->hasFocus());
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* first = new QPushButton("First", content);
  auto* second = new QPushButton("Second", content);
  column->addWidget(first);
  column->addWidget(second);
  BottomSheet* sheet = BottomSheet::open(window(), content);
  ASSERT_NE(sheet, nullptr);
  advance(300);
  EXPECT_EQ(a11y(sheet->panel())->role(), QAccessible::Dialog);
  EXPECT_TRUE(first->hasFocus()) << "the focus moved into the sheet";
  // Tab goes round the sheet, never behind the scrim.
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_TRUE(second->hasFocus());
  // Second is the last control of the sheet, so Tab has to wrap to first. Backtab from first then
  // wraps the other way. Without the wrap the focus would reach the opener behind the sheet.
  QTest::keyClick(second, Qt::Key_Tab);
  EXPECT_TRUE(first->hasFocus());
  QTest::keyClick(first, Qt::Key_Backtab);
  EXPECT_TRUE(second->hasFocus());
  // The QPointer turns null when the sheet is destroyed, so the wait below proves that it is gone
  // and not merely hidden, without touching a dead pointer.
  QPointer<BottomSheet> alive(sheet);
  QTest::keyClick(second, Qt::Key_Escape);
  advance(300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
  EXPECT_TRUE(opener->hasFocus()) << "Escape gives the focus back to the control that opened the sheet";
}

TEST_F(AccessibleKitTest, TheRingShowsAfterTheKeyboardMovedTheFocusOnly) {
  auto* a = new QPushButton("A", window());
  a->setGeometry(20, 20, 80, 30);
  auto* b = new QPushButton("B", window());
  b->setGeometry(20, 70, 80, 30);
  a->show();
  b->show();
  a->setFocus(Qt::TabFocusReason);
  // Focus set from code is only the starting point. The Tab key press then moves it from a to b,
  // which is the keyboard move the ring has to answer.
  QTest::keyClick(a, Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([] { return FocusRing::shown() != nullptr; }));
  EXPECT_EQ(FocusRing::shown()->target(), b);
  EXPECT_TRUE(FocusRing::shown()->geometry().contains(b->geometry()));
  // The ring lies over the focused control and covers all of it, so it must let mouse events
  // through or it would take the clicks meant for the button.
  EXPECT_TRUE(FocusRing::shown()->testAttribute(Qt::WA_TransparentForMouseEvents));
  QTest::mouseClick(a, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(a->hasFocus());
  // The click does move the focus to a, so the ring is expected to go by how the focus moved and
  // not by whether something has it.
  EXPECT_EQ(FocusRing::shown(), nullptr) << "a click shows no ring";
}
