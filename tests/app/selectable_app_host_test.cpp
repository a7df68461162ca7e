// The text of a page can be selected, and a press on that text that selects
// nothing still reaches the row, tile or button the text sits on.
#include "app/selectable_app_host.h"

#include "shared/widgets/text_context_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// A row as the pages build them: it acts when a press is let go over it.
// Some take the press first; others hear only the release.
class ClickableRow : public QWidget {
 public:
  explicit ClickableRow(bool takesPress, QWidget* parent) : QWidget(parent), takesPress_(takesPress) {}
  int clicks = 0;
  int menus = 0;
  bool down = false;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (!takesPress_) return event->ignore();
    if (event->button() == Qt::LeftButton) down = true;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || (takesPress_ && !down)) return;
    down = false;
    if (rect().contains(event->position().toPoint())) ++clicks;
  }

 private:
  bool takesPress_;
  void contextMenuEvent(QContextMenuEvent* event) override {
    event->accept();
    ++menus;
  }
};

class SelectableAppHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installAppTextContextMenus();
    page.resize(400, 300);
    auto* column = new QVBoxLayout(&page);
    field = new QLineEdit(&page);
    column->addWidget(field);
    row = new ClickableRow(true, &page);
    auto* rowLine = new QHBoxLayout(row);
    // Inside a box of the row, as the rows lay their texts out.
    auto* texts = new QWidget(row);
    auto* textLine = new QHBoxLayout(texts);
    text = new QLabel(QStringLiteral("general — where everyone talks"), texts);
    textLine->addWidget(text);
    rowLine->addWidget(texts);
    column->addWidget(row);
    bar = new ClickableRow(false, &page);
    auto* barLine = new QHBoxLayout(bar);
    barText = new QLabel(QStringLiteral("Party of 3"), bar);
    barLine->addWidget(barText);
    column->addWidget(bar);
    button = new QPushButton(&page);
    button->setMinimumHeight(40);
    auto* face = new QHBoxLayout(button);
    buttonText = new QLabel(QStringLiteral("Chess"), button);
    face->addWidget(buttonText);
    column->addWidget(button);
    new SelectableAppHost(&page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    field->setFocus();
  }

  QPoint leftOf(QLabel* label) const { return QPoint(2, label->height() / 2); }
  QPoint rightOf(QLabel* label) const { return QPoint(label->width() - 2, label->height() / 2); }

  void contextMenuOn(QLabel* label) {
    QContextMenuEvent menu(QContextMenuEvent::Mouse, leftOf(label), label->mapToGlobal(leftOf(label)));
    QApplication::sendEvent(label, &menu);
  }

  QWidget page;
  QLineEdit* field = nullptr;
  ClickableRow* row = nullptr;
  QLabel* text = nullptr;
  ClickableRow* bar = nullptr;
  QLabel* barText = nullptr;
  QPushButton* button = nullptr;
  QLabel* buttonText = nullptr;
};

}  // namespace

TEST_F(SelectableAppHostTest, APressOnTheTextOfARowReachesTheRowAndADragSelects) {
  ASSERT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse) << "the page's text is not selectable";
  EXPECT_EQ(text->focusPolicy(), Qt::NoFocus) << "selecting would take the keys from the field";

  QTest::mousePress(text, Qt::LeftButton, {}, leftOf(text));
  EXPECT_TRUE(row->down) << "the row hears the press at once (it may time it or show it pressed)";
  QTest::mouseRelease(text, Qt::LeftButton, {}, leftOf(text));
  EXPECT_EQ(row->clicks, 1) << "the press on the row's text was swallowed";
  EXPECT_FALSE(text->hasSelectedText());
  EXPECT_EQ(QApplication::focusWidget(), field);

  QTest::mousePress(text, Qt::LeftButton, {}, leftOf(text));
  QTest::mouseMove(text, rightOf(text));
  QTest::mouseRelease(text, Qt::LeftButton, {}, rightOf(text));
  EXPECT_TRUE(text->hasSelectedText()) << "a drag over the text selects nothing";
  EXPECT_EQ(row->clicks, 1) << "selecting the text clicked the row";
  EXPECT_FALSE(row->down) << "the row still holds the press the selection used";
  EXPECT_EQ(QApplication::focusWidget(), field);

  // A click after a selection clears it and is the row's again.
  QTest::mouseClick(text, Qt::LeftButton, {}, leftOf(text));
  EXPECT_FALSE(text->hasSelectedText());
  EXPECT_EQ(row->clicks, 2);

  // A row that hears only the release.
  QTest::mouseClick(barText, Qt::LeftButton, {}, leftOf(barText));
  EXPECT_EQ(bar->clicks, 1) << "the release on the bar's text was swallowed";
  QTest::mousePress(barText, Qt::LeftButton, {}, leftOf(barText));
  QTest::mouseMove(barText, rightOf(barText));
  QTest::mouseRelease(barText, Qt::LeftButton, {}, rightOf(barText));
  EXPECT_TRUE(barText->hasSelectedText());
  EXPECT_EQ(bar->clicks, 1) << "selecting the bar's text opened it";
}

TEST_F(SelectableAppHostTest, ButtonsKeepTheirClicksAndRightClicksGoToTheRowUnlessTextIsSelected) {
  int pressed = 0;
  QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
  QTest::mouseClick(buttonText, Qt::LeftButton, {}, leftOf(buttonText));
  EXPECT_EQ(pressed, 1) << "a click on a button's text did not press it";

  contextMenuOn(text);
  EXPECT_EQ(row->menus, 1) << "a right click on the row's text lost the row's menu";
  QTest::mousePress(text, Qt::LeftButton, {}, leftOf(text));
  QTest::mouseMove(text, rightOf(text));
  QTest::mouseRelease(text, Qt::LeftButton, {}, rightOf(text));
  ASSERT_TRUE(text->hasSelectedText());
  contextMenuOn(text);
  EXPECT_EQ(row->menus, 1) << "over a selection the menu is the text's";
  const auto menus = text->findChildren<AppTextContextMenu*>();
  ASSERT_EQ(menus.size(), 1) << "the app's text menu did not open over the selection";
  delete menus.first();
}

TEST_F(SelectableAppHostTest, ADialogsTextAndTextThePageMadeSelectableStayAsTheyWere) {
  QDialog dialog(&page);
  auto* said = new QLabel(QStringLiteral("Are you sure?"), &dialog);
  dialog.show();
  EXPECT_FALSE(said->textInteractionFlags() & Qt::TextSelectableByMouse) << "a dialog is not the page";
  auto* code = new QLabel(QStringLiteral("INV1TE"), &page);
  code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  const Qt::FocusPolicy chosen = code->focusPolicy();
  code->show();
  EXPECT_FALSE(SelectableAppHost::madeSelectable(code));
  EXPECT_EQ(code->focusPolicy(), chosen);
}

// Selected page text is copied with the keys as with the menu, while the keys
// stay where the user types; a field's own selection still copies the field's.
TEST_F(SelectableAppHostTest, CtrlCCopiesTheSelectedPageTextUnlessTheFieldHasASelection) {
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::mousePress(text, Qt::LeftButton, {}, leftOf(text));
  QTest::mouseMove(text, rightOf(text));
  QTest::mouseRelease(text, Qt::LeftButton, {}, rightOf(text));
  ASSERT_TRUE(text->hasSelectedText());
  ASSERT_EQ(QApplication::focusWidget(), field);
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), text->selectedText()) << "Ctrl+C did not copy the selected text";
  EXPECT_EQ(QApplication::focusWidget(), field);

  // With nothing selected in the field, typing there is untouched.
  QTest::keyClicks(field, QStringLiteral("abc"));
  EXPECT_EQ(field->text(), QStringLiteral("abc"));

  field->setText(QStringLiteral("the field's own words"));
  field->setSelection(0, 9);
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the field")) << "the field's selection lost the copy";
  field->deselect();

  // So does a text that takes the keys itself, selected with them.
  auto* own = new QLabel(QStringLiteral("a text of its own"), &page);
  own->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  own->setFocusPolicy(Qt::StrongFocus);
  page.layout()->addWidget(own);
  own->show();
  own->setFocus();
  own->setSelection(0, 6);
  QTest::keyClick(own, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a text")) << "the focused text's selection lost the copy";
  field->setFocus();

  // A click that clears the page's selection leaves the keys nothing of it.
  field->deselect();
  QTest::mouseClick(text, Qt::LeftButton, {}, leftOf(text));
  ASSERT_FALSE(text->hasSelectedText());
  QApplication::clipboard()->setText(QStringLiteral("kept"));
  field->setFocus();
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}
