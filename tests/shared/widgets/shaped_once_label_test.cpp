// A label shaped once paints as the toolkit's label paints the same text,
// sheet, alignment and size, and shapes again only when what it shows
// changes.
#include "shared/widgets/shaped_once_label.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QLabel>

namespace tavrune {
namespace {

struct ShapedLabelCase {
  const char* text;
  const char* sheet;
  Qt::Alignment align;
  QSize size;  // empty: the label's own size hint
  bool enabled;
};

class ShapedOnceLabelTest : public testing::UiTest {
 protected:
  QImage painted(QLabel* label, const ShapedLabelCase& c) {
    label->setParent(window());
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QString::fromUtf8(c.sheet));
    if (c.align) label->setAlignment(c.align);
    label->setEnabled(c.enabled);
    label->setText(QString::fromUtf8(c.text));
    label->move(7, 5);
    label->resize(c.size.isEmpty() ? label->sizeHint() : c.size);
    label->show();
    QApplication::processEvents();
    const QImage image = window()->grab(QRect(0, 0, 260, 60)).toImage();
    delete label;
    return image;
  }
};

TEST_F(ShapedOnceLabelTest, PaintsAsAQLabel) {
  const char* plain = "color:#E8EAED;font-size:12px;font-weight:700;background:transparent;";
  const char* gold = "color:#F2C14E;font-size:14px;font-weight:800;background:transparent;";
  const ShapedLabelCase cases[] = {
      {"alice", plain, {}, {}, true},
      {"Blinds 10 / 20", gold, Qt::AlignCenter, {200, 40}, true},
      {"TAVRUNE \u2660 HOLD'EM", plain, Qt::AlignHCenter | Qt::AlignTop, {240, 30}, true},
      {"1,250", gold, Qt::AlignRight | Qt::AlignVCenter, {120, 33}, true},
      {"\u0645\u0631\u062D\u0628\u0627 alice", plain, {}, {160, 25}, true},
      {"a name far too long for its place", plain, {}, {70, 20}, true},
      {"trailing space ", gold, Qt::AlignRight | Qt::AlignBottom, {180, 45}, true},
      {"Call 20", gold, Qt::AlignCenter, {150, 48}, false},
      {"Raise", "QLabel{color:white;font-weight:800;font-size:14px;} QLabel:disabled{color:rgba(255,255,255,120);}",
       Qt::AlignCenter, {150, 48}, false},
  };
  for (const ShapedLabelCase& c : cases) {
    SCOPED_TRACE(c.text);
    const QImage wanted = painted(new QLabel, c);
    EXPECT_EQ(painted(new ShapedOnceLabel, c), wanted);
  }
}

// A new text or font is shaped anew, not drawn from the last one.
TEST_F(ShapedOnceLabelTest, ANewTextOrFontShapesAgain) {
  const ShapedLabelCase first{"10", "color:white;font-size:12px;", {}, {120, 30}, true};
  const ShapedLabelCase then{"2,480", "color:white;font-size:16px;", {}, {120, 30}, true};
  auto* label = new ShapedOnceLabel;
  painted(label, first);
  const QImage wanted = painted(new QLabel, then);
  auto* again = new ShapedOnceLabel;
  again->setParent(window());
  again->setTextFormat(Qt::PlainText);
  again->setStyleSheet(QString::fromUtf8(first.sheet));
  again->setText(QString::fromUtf8(first.text));
  again->move(7, 5);
  again->resize(then.size);
  again->show();
  QApplication::processEvents();
  again->grab();
  EXPECT_EQ(painted(again, then), wanted);
}

}  // namespace
}  // namespace tavrune
