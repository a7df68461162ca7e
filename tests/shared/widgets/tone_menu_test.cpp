// A menu item's tone under the application's style sheet: the toned item's
// text is drawn in the tone's colour, its neighbours in the theme's text,
// and a selected toned item takes the sheet's selection colours.
#include "shared/widgets/tone_menu.h"

#include "shared/widgets/ui_test_fixture.h"

#include <QAction>
#include <QImage>
#include <QTest>

namespace tavrune {
namespace {

class ToneMenuTest : public testing::UiTest {
 protected:
  // Pixels of `item`'s text part (past the icon column) within 40 of `ink`.
  static int inkedPixels(QMenu& menu, QAction* item, const QColor& ink) {
    const QImage shot = menu.grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    QRect part = menu.actionGeometry(item);
    part.setLeft(part.left() + part.width() / 4);
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
      for (int x = part.left(); x <= part.right(); ++x) {
        const QColor p = shot.pixelColor(QPoint(int(x * scale), int(y * scale)));
        if (std::abs(p.red() - ink.red()) < 40 && std::abs(p.green() - ink.green()) < 40 && std::abs(p.blue() - ink.blue()) < 40) {
          ++count;
        }
      }
    }
    return count;
  }
};

TEST_F(ToneMenuTest, ADangerItemIsDrawnInItsToneUnderTheStyleSheet) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    applyTheme(brandTheme(dark));
    ToneMenu menu(window());
    QAction* edit = menu.addAction(QStringLiteral("Edit"));
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    ToneMenu::setTone(remove, Tone::danger);
    menu.popup(window()->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QColor danger = toneColour(Tone::danger);
    const QColor text = currentTheme().onSurface;
    EXPECT_GT(inkedPixels(menu, remove, danger), 12) << "the toned item is not drawn in its tone";
    EXPECT_EQ(inkedPixels(menu, remove, text), 0) << "the toned item is drawn in the theme's text";
    EXPECT_GT(inkedPixels(menu, edit, text), 12) << "an item without a tone is not drawn in the theme's text";
    EXPECT_EQ(inkedPixels(menu, edit, danger), 0);
    // Selected, the item takes the sheet's selection colours like any other.
    menu.setActiveAction(remove);
    EXPECT_EQ(inkedPixels(menu, remove, danger), 0);
    ToneMenu::setTone(remove, Tone::none);
    menu.setActiveAction(edit);
    EXPECT_EQ(inkedPixels(menu, remove, danger), 0) << "the tone taken away stays";
    menu.close();
  }
}

}  // namespace
}  // namespace tavrune
