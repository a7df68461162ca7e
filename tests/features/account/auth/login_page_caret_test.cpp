// The focused field's caret blinks twice a second while the sign-in page
// waits; each blink should repaint that field alone, not the card, the
// scrolling holder and the page behind it.
#include "features/account/auth/login_page_env.h"
#include "shared/widgets/paint_counter.h"

#include <QScrollArea>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class LoginPageCaretTest : public LoginPageEnv {};

}  // namespace

TEST_F(LoginPageCaretTest, ABlinkRepaintsTheFocusedFieldAloneNotTheCardBehindIt) {
  open();
  page->setRegisterMode(true);
  QApplication::processEvents();
  for (const char* name : {"usernameField", "emailField", "passwordField"}) {
    SCOPED_TRACE(name);
    auto* field = find<QLineEdit>(name);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    field->setFocus();
    QApplication::processEvents();
    // Whatever the focus change left to paint is painted now.
    window->repaint();
    PaintCounter behind;
    PaintCounter own;
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) w->installEventFilter(&behind);
    field->installEventFilter(&own);
    // What the toolkit's blink asks for: the caret's rectangle on the field.
    const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    ASSERT_FALSE(caret.isEmpty());
    for (int blink = 0; blink < 4; ++blink) {
      field->update(caret.adjusted(-2, 0, 2, 0));
      QApplication::processEvents();
    }
    EXPECT_EQ(own.paints, 4);
    EXPECT_EQ(behind.paints, 0) << "a blink repaints what lies behind the field";
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) w->removeEventFilter(&behind);
  }
}
