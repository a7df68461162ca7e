// The composer's caret blinks twice a second while the field has the focus;
// each blink should repaint the field's own surface, not the page behind it.
#include "features/chat/chat/presentation/pages/chat_composer_row.h"
#include "shared/widgets/paint_counter.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QEvent>
#include <QPlainTextEdit>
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
