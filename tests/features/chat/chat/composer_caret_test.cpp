// The composer's caret blinks twice a second while the field has the focus;
// each blink should repaint the field's own surface, not the page behind it.
#include "features/chat/chat/presentation/pages/chat_composer_row.h"
#include "shared/drawing/image_difference.h"
#include "shared/widgets/kept_placeholder.h"
#include "shared/widgets/paint_counter.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrune;
using tavrune::testing::PaintCounter;
using tavrune::testing::UiTest;

namespace {

class ComposerCaretTest : public UiTest {};

}  // namespace

TEST_F(ComposerCaretTest, ABlinkRepaintsTheFieldAloneNotThePageBehindIt) {
  auto* page = new QWidget(window());
  auto* column = new QVBoxLayout(page);
  auto* row = new ChatComposerRow(page);
  column->addStretch(1);
  column->addWidget(row);
  page->resize(600, 200);
  page->show();
  window()->show();
  auto* field = row->findChild<QPlainTextEdit*>(QStringLiteral("composerField"));
  ASSERT_TRUE(field);
  field->setFocus();
  QApplication::processEvents();
  PaintCounter behind;
  PaintCounter surface;
  for (QWidget* w : {window(), page, static_cast<QWidget*>(row), static_cast<QWidget*>(field)}) w->installEventFilter(&behind);
  field->viewport()->installEventFilter(&surface);
  // What the toolkit's blink asks for: the caret's rectangle on the viewport.
  for (int blink = 0; blink < 4; ++blink) {
    field->viewport()->update(field->cursorRect().adjusted(-4, 0, 4, 0));
    QApplication::processEvents();
  }
  EXPECT_EQ(surface.paints, 4);
  EXPECT_EQ(behind.paints, 0) << "a blink repaints what lies behind the field";
}

// The empty field's hint is drawn once and laid again at each blink (the
// toolkit's own hint is shaped anew on every paint), and it looks as the
// toolkit's own does, appearing and going whole as the text comes and goes.
TEST_F(ComposerCaretTest, TheEmptyFieldsHintIsDrawnOnceAndLooksAsTheToolkitsOwn) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    QApplication::setLayoutDirection(direction);
    auto* row = new ChatComposerRow(window());
    row->setHint(QStringLiteral("Write a message (Shift+Enter: new line)"));
    row->resize(600, 60);
    row->show();
    window()->show();
    auto* field = row->findChild<QPlainTextEdit*>(QStringLiteral("composerField"));
    auto* hint = field->findChild<KeptPlaceholder*>();
    ASSERT_TRUE(field && hint);
    field->setFocus();
    QApplication::processEvents();
    const QImage kept = field->viewport()->grab().toImage();
    const int renders = hint->renders();
    EXPECT_GE(renders, 1);
    for (int blink = 0; blink < 4; ++blink) {
      field->viewport()->update(field->cursorRect().adjusted(-4, 0, 4, 0));
      QApplication::processEvents();
    }
    EXPECT_EQ(hint->renders(), renders) << "a blink draws the hint again";

    // A letter hides the hint; taking it away brings the whole hint back.
    QTest::keyClicks(field, QStringLiteral("k"));
    EXPECT_FALSE(hint->shown());
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(hint->shown());
    QApplication::processEvents();
    EXPECT_LE(tavrune::testing::largestChannelDifference(field->viewport()->grab().toImage(), kept), 0);

    // The toolkit's own hint, in the same field.
    const QString text = hint->text();
    hint->setText(QString());
    field->setPlaceholderText(text);
    QApplication::processEvents();
    EXPECT_LE(tavrune::testing::largestChannelDifference(field->viewport()->grab().toImage(), kept), 1);
    delete row;
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}
