// A combo box under the application's style sheet: its arrow is drawn inside
// the rounded field, with no square button box of its own over the border.
#include "shared/widgets/ui_test_fixture.h"

#include <QComboBox>
#include <QImage>

namespace tavrune {
namespace {

class ComboArrowTest : public testing::UiTest {};

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

TEST_F(ComboArrowTest, TheArrowSitsInTheFieldWithoutABoxOverItsBorder) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    applyTheme(brandTheme(dark));
    QComboBox combo(window());
    combo.addItems({QStringLiteral("Spam"), QStringLiteral("Harassment")});
    combo.setGeometry(20, 20, 240, 40);
    combo.show();
    QApplication::processEvents();
    const QImage shot = combo.grab().toImage().scaled(combo.size());
    const QColor fill = currentTheme().inputFill;
    // The right end of the field inside its border: fill, but for the arrow
    // in the middle of its rows.
    const QRect end(combo.width() - 40, 4, 36, combo.height() - 8);
    const QPoint middle(end.center().x(), combo.height() / 2);
    int strays = 0;
    int arrow = 0;
    for (int y = end.top(); y <= end.bottom(); ++y) {
      for (int x = end.left(); x <= end.right(); ++x) {
        const QColor p = shot.pixelColor(x, y);
        if (std::abs(y - middle.y()) <= 6 && std::abs(x - middle.x()) <= 14) {
          if (!near(p, fill)) ++arrow;
          continue;
        }
        if (!near(p, fill)) ++strays;
      }
    }
    EXPECT_EQ(strays, 0) << "lines of a box of its own over the field";
    EXPECT_GT(arrow, 3) << "no arrow in the field";
  }
}

}  // namespace
}  // namespace tavrune
