// Where the keyboard focus goes after an action took it from the widget
// holding it, in a window of plain widgets.
#include "shared/a11y/focus_flow.h"
#include "shared/widgets/page_back.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace tavrune {
namespace {

// Each test gets one page with a column layout and its own FocusFlow, bound to an owner object.
// The members are public because the cases below reach them through a FocusFlowTest reference from
// inside a derived test class, where C++ would refuse protected access.
class FocusFlowTest : public testing::UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    owner = std::make_unique<QObject>();
    flow = &FocusFlow::install(owner.get());
    page = new QWidget(window());
    page->setObjectName(QStringLiteral("page"));
    column = new QVBoxLayout(page);
    page->resize(window()->size());
    page->show();
    // QApplication::focusWidget() follows the active window, so without this focused() could
    // report no widget at all.
    QApplication::setActiveWindow(window());
  }
  void TearDown() override {
    // The owner goes before the base class tears down, so it is already gone when the window's
    // widgets are dealt with.
    owner.reset();
    UiTest::TearDown();
  }
  // The object name is what focused() reports, so it is also what a case expects. Strong focus
  // lets each kind of widget take both Tab and a click, whatever its default policy is.
  template <typename T>
  T* add(const char* name) {
    auto* w = new T(page);
    w->setObjectName(QString::fromLatin1(name));
    w->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(w);
    w->show();
    return w;
  }
  // Handling one event may post another, such as a layout showing a new child and the focus moving
  // after that, so several rounds are run instead of one.
  static void settle() {
    for (int i = 0; i < 6; ++i) QApplication::processEvents();
  }
  static QString focused() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
  }

  QWidget* frame() { return window(); }

  std::unique_ptr<QObject> owner;
  FocusFlow* flow = nullptr;
  QWidget* page = nullptr;
  QVBoxLayout* column = nullptr;
};

// Each case: the widgets, where the user is, the action, where the focus
// must be afterwards. Without the flow the toolkit leaves it on the next
// control in the chain (the back arrow, "Remove key") or nowhere.
TEST_F(FocusFlowTest, TheFocusGoesWhereTheUserContinues) {
  struct Case {
    const char* name;
    std::function<void(FocusFlowTest&)> act;
    const char* expected;
  };
  const QList<Case> cases{
      {"a field hidden and shown again in one turn (a rebuilt grid) keeps it",
       [](FocusFlowTest& t) {
         auto* field = t.add<QLineEdit>("field");
         t.add<QToolButton>("back");
         field->setFocus();
         t.settle();
         // No events run between hide and show. The focus leaves at the hide, so it has to be put
         // back once the field is visible again.
         field->hide();
         field->show();
       },
       "field"},
      {"a button that turns itself off while it works hands it to the field it acted for",
       [](FocusFlowTest& t) {
         auto* field = t.add<QLineEdit>("prompt");
         auto* run = t.add<QPushButton>("run");
         t.add<QPushButton>("remove_key");
         field->setFocus();
         t.settle();
         // The focus history is now prompt, then run. Disabling run makes Qt move on to the next
         // control, remove_key, while the expected answer is the earlier holder.
         run->setFocus();
         t.settle();
         run->setEnabled(false);
       },
       "prompt"},
      {"a layer closed gives it back to what held it before (a game's world)",
       [](FocusFlowTest& t) {
         auto* world = t.add<QPushButton>("world");
         t.add<QPushButton>("close");
         world->setFocus();
         t.settle();
         auto* layer = new QWidget(t.page);
         auto* inside = new QPushButton(layer);
         inside->setObjectName(QStringLiteral("task"));
         // The layer is placed over the page by its geometry and is not in the column, so the
         // world beneath stays visible and enabled and can take the focus back.
         layer->setGeometry(t.page->rect());
         layer->show();
         inside->setFocus();
         t.settle();
         layer->hide();
         layer->deleteLater();
       },
       "world"},
      {"a layer closed gives it back to the control pressed to open it, not one Tab passed over since",
       [](FocusFlowTest& t) {
         auto* join = t.add<QPushButton>("join");
         auto* stop = t.add<QPushButton>("stop");
         join->setFocus();
         t.settle();
         // The key press marks join as the control that opened the layer. The focus then passes
         // through stop to close, so going by the latest holder alone would give stop; the press
         // has to outweigh it.
         QTest::keyClick(join, Qt::Key_Return);
         auto* layer = new QWidget(t.page);
         auto* close = new QPushButton(layer);
         close->setObjectName(QStringLiteral("close"));
         layer->setGeometry(t.page->rect());
         layer->show();
         // Tab to the layer's close walks over the stop beside the opener.
         stop->setFocus(Qt::TabFocusReason);
         t.settle();
         close->setFocus(Qt::TabFocusReason);
         t.settle();
         QTest::keyClick(close, Qt::Key_Space);
         layer->hide();
         layer->deleteLater();
       },
       "join"},
      {"a pressed control away when its card goes (given back once the service answers) takes it on showing, "
       "after a long Tab walk",
       [](FocusFlowTest& t) {
         auto* activities = t.add<QPushButton>("activities");
         activities->setFocus();
         t.settle();
         QTest::keyClick(activities, Qt::Key_Return);
         activities->hide();
         auto* card = new QWidget(t.page);
         t.column->addWidget(card);
         auto* stop = new QPushButton(card);
         stop->setObjectName(QStringLiteral("stop"));
         card->show();
         QList<QPushButton*> walked;
         // The walk is twice as long as kHistory, so a plain list of recent holders of that length
         // would have lost activities by now. It has to be remembered for having been pressed.
         for (int i = 0; i < 2 * FocusFlow::kHistory; ++i) {
           walked << t.add<QPushButton>("walked");
           walked.last()->setFocus(Qt::TabFocusReason);
         }
         stop->setFocus(Qt::TabFocusReason);
         t.settle();
         QTest::keyClick(stop, Qt::Key_Space);
         // The events after this run while activities is still hidden, so there is nothing to
         // return to yet. The focus must move only when the control is shown on the last line.
         delete card;
         t.settle();
         activities->show();
       },
       "activities"},
      {"a control built anew under the same names takes it back",
       [](FocusFlowTest& t) {
         auto* chips = new QWidget(t.page);
         chips->setObjectName(QStringLiteral("accents"));
         t.column->addWidget(chips);
         auto* chip = new QPushButton(chips);
         chip->setObjectName(QStringLiteral("accent_teal"));
         chips->show();
         t.add<QPushButton>("other");
         chip->setFocus();
         t.settle();
         // The chip dies with its container, so a kept pointer cannot find its successor. Only the
         // names of the chip and of its parent are the same in the new pair.
         delete chips;
         auto* again = new QWidget(t.page);
         again->setObjectName(QStringLiteral("accents"));
         auto* chipAgain = new QPushButton(again);
         chipAgain->setObjectName(QStringLiteral("accent_teal"));
         // Nothing shows the new container here: a layout shows a child added to a visible parent
         // by a queued call, so it appears during the settling that follows.
         t.column->insertWidget(0, again);
       },
       "accent_teal"},
      {"a page shown with one text field gives it the focus, not its back arrow",
       [](FocusFlowTest& t) {
         auto* back = t.add<QToolButton>("page_back");
         // The mark is what sets the arrow apart. It comes first in the tab order and would
         // otherwise be the natural place to start.
         markPageBack(back);
         t.add<QLineEdit>("word");
         t.add<QPushButton>("send");
         t.flow->pageShown(t.page, t.frame());
       },
       "word"},
      {"a page with several fields starts at the first (a sign-in's name)",
       [](FocusFlowTest& t) {
         auto* back = t.add<QToolButton>("page_back");
         markPageBack(back);
         // This button comes before both fields, so the result shows that a text field is
         // preferred to an earlier button.
         t.add<QPushButton>("tab");
         t.add<QLineEdit>("name");
         t.add<QLineEdit>("password");
         t.flow->pageShown(t.page, t.frame());
       },
       "name"},
      {"a page without a field starts past its back arrow",
       [](FocusFlowTest& t) {
         auto* back = t.add<QToolButton>("page_back");
         markPageBack(back);
         t.add<QPushButton>("first");
         t.add<QPushButton>("second");
         t.flow->pageShown(t.page, t.frame());
       },
       "first"},
      {"a page whose one field comes with its loaded content gives it the keys then",
       [](FocusFlowTest& t) {
         t.add<QPushButton>("waiting");
         t.flow->pageShown(t.page, t.frame());
         // Settling here lets the page start without a field. The one added afterwards must still
         // get the focus, so the choice made when the page was shown is not final.
         t.settle();
         t.add<QLineEdit>("late_field");
       },
       "late_field"},
      {"a control built anew only later (a guild's circle once its data came) takes it back then",
       [](FocusFlowTest& t) {
         auto* rail = new QWidget(t.page);
         rail->setObjectName(QStringLiteral("rail"));
         t.column->addWidget(rail);
         auto* circle = new QPushButton(rail);
         circle->setObjectName(QStringLiteral("rail_g2"));
         rail->show();
         t.add<QPushButton>("daily_reward");
         circle->setFocus();
         t.settle();
         delete rail;
         // Unlike the accents case, events run between the removal and the rebuilding. The focus
         // has time to land on daily_reward, and the lost circle must be remembered beyond that.
         t.settle();
         auto* again = new QWidget(t.page);
         again->setObjectName(QStringLiteral("rail"));
         auto* circleAgain = new QPushButton(again);
         circleAgain->setObjectName(QStringLiteral("rail_g2"));
         t.column->insertWidget(0, again);
       },
       "rail_g2"},
      {"a key pressed before that control comes back leaves the focus where the user is",
       [](FocusFlowTest& t) {
         auto* rail = new QWidget(t.page);
         rail->setObjectName(QStringLiteral("rail"));
         t.column->addWidget(rail);
         auto* circle = new QPushButton(rail);
         circle->setObjectName(QStringLiteral("rail_g2"));
         rail->show();
         auto* field = t.add<QLineEdit>("composer");
         circle->setFocus();
         t.settle();
         delete rail;
         t.settle();
         // The toolkit put the keys on the field, and the user types there.
         QTest::keyClick(field, Qt::Key_A);
         // The same rebuilding as in the case before, but the key typed into the composer has
         // ended the wait, so the returning circle must not pull the focus away in the middle of
         // typing.
         auto* again = new QWidget(t.page);
         again->setObjectName(QStringLiteral("rail"));
         auto* circleAgain = new QPushButton(again);
         circleAgain->setObjectName(QStringLiteral("rail_g2"));
         t.column->insertWidget(0, again);
       },
       "composer"},
      {"focus the user moved meanwhile stays",
       [](FocusFlowTest& t) {
         auto* field = t.add<QLineEdit>("field");
         t.add<QPushButton>("next");
         auto* chosen = t.add<QPushButton>("chosen");
         field->setFocus();
         t.settle();
         field->hide();
         // The user's choice comes in the same turn as the hide, before the flow has had any
         // events to act on, and it has to win over a return to the field.
         chosen->setFocus();
       },
       "chosen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only direct children are listed because deleting a container also deletes what is in it; a
    // list with the nested buttons would delete them twice. The column is a layout and not a
    // widget, so it survives for the next case.
    qDeleteAll(page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // The flow is shared by all the cases, so it gets to deal with these deletions before the next
    // case builds widgets, some of them under the same names.
    settle();
    c.act(*this);
    settle();
    EXPECT_EQ(focused(), QString::fromLatin1(c.expected));
  }
}

// Tab leaves a multi-line field as it leaves the composer; it never types.
TEST_F(FocusFlowTest, TabLeavesAMultiLineField) {
  auto* about = add<QPlainTextEdit>("about");
  add<QPushButton>("save");
  about->setFocus();
  settle();
  // By default QPlainTextEdit types a tab character for this key. The empty text and the focus on
  // save together show that the key only moved the focus.
  QTest::keyClick(about, Qt::Key_Tab);
  EXPECT_EQ(about->toPlainText(), QString());
  EXPECT_EQ(focused(), QStringLiteral("save"));
}

}  // namespace
}  // namespace tavrune
