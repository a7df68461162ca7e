/*
 * Checks that a TextLengthCap keeps a plain text edit within a number of UTF-16 units, both when
 * text is inserted and when the cap is lowered. An insertion gives up its own tail, while the text
 * already around the caret stays whole. The fields live on the stack although the window is their
 * parent, so each is destroyed before the window is.
 */
#include "shared/widgets/text_length_cap.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QPlainTextEdit>
#include <QTextCursor>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class TextLengthCapTest : public UiTest {};

const QString kGrin = QString::fromUtf8("😀");  // two UTF-16 units

}  // namespace

TEST_F(TextLengthCapTest, RefusesWhatDoesNotFitOfAnInsertionAndKeepsTheRest) {
  struct Case {
    const char* name;
    QString before;
    int caret;
    QString inserted;
    QString after;
    int caretAfter;
  };
  // The cap is 10. Six units leave room for four, so "abcdef" goes in as "abcd" and the caret ends
  // at 3 + 4 = 7. Seven units leave room for three, but two pairs need four and the cut may not
  // split one, so a single pair stays and the caret ends at 9.
  const QList<Case> cases{
      {"fits", "0123", 2, "ab", "01ab23", 4},
      {"a paste in the middle loses its own end, not the text after it", "012345", 3, "abcdef", "012abcd345", 7},
      {"at the cap nothing more goes in", "0123456789", 5, "x", "0123456789", 5},
      {"a pair that would be split goes whole", "012345678", 9, kGrin, "012345678", 9},
      {"a pair that fits stays", "01234567", 8, kGrin, "01234567" + kGrin, 10},
      {"pairs inside a paste are cut between pairs", "0123456", 7, kGrin + kGrin, "0123456" + kGrin, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPlainTextEdit field(window());
    new TextLengthCap(&field, 10);
    QStringList seen;
    // Qt calls slots in the order they were connected, so this listener, added after the cap, runs
    // behind any the cap has on the same signal.
    QObject::connect(&field, &QPlainTextEdit::textChanged, [&] { seen << field.toPlainText(); });
    field.setPlainText(c.before);
    // textCursor() returns a copy; moving it changes nothing in the field until it is set back.
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(c.caret);
    field.setTextCursor(cursor);
    // Drops what setPlainText() reported, leaving only the texts seen during the insertion.
    seen.clear();
    field.insertPlainText(c.inserted);
    EXPECT_EQ(field.toPlainText(), c.after);
    EXPECT_EQ(field.textCursor().position(), c.caretAfter);
    for (const QString& text : seen) EXPECT_LE(text.size(), 10) << "listeners see only capped text";
  }
}

TEST_F(TextLengthCapTest, ALoweredCapCutsTheEnd) {
  QPlainTextEdit field(window());
  TextLengthCap cap(&field, 10);
  field.setPlainText("0123456789");
  // No edit follows: lowering the cap must itself shorten the text that is already there.
  cap.setMaxUnits(4);
  EXPECT_EQ(field.toPlainText(), "0123");
}
