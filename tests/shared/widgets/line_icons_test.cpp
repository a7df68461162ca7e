#include "shared/widgets/line_icons.h"
#include "shared/widgets/material_icon.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

bool hasInk(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0) return true;
    }
  }
  return false;
}

}  // namespace

// Every icon of the kit is a glyph of the icon font; a name the font does not
// have would draw nothing where a button's only label is its icon.
TEST(LineIcons, EveryIconDrawsAGlyphOfTheIconFont) {
  if (!MaterialIcons::available()) GTEST_SKIP() << "the icon font is not installed";
  for (int g = static_cast<int>(Glyph::bellRing); g <= static_cast<int>(Glyph::link); ++g) {
    EXPECT_TRUE(hasInk(glyphPixmap(static_cast<Glyph>(g), 24, Qt::black))) << "glyph " << g;
    EXPECT_TRUE(hasInk(lineIcon(static_cast<Glyph>(g)).pixmap(20, 20))) << "icon " << g;
  }
}
