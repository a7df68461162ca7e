#include "shared/typography/brand_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(BrandFonts, BundledBrandFaceLoads) {
  loadBrandFonts();
  EXPECT_TRUE(QFontDatabase::families().contains("Cinzel"));
  QFont bold("Cinzel");
  bold.setWeight(QFont::Bold);
  EXPECT_EQ(QFontInfo(bold).family(), "Cinzel");
}

TEST(BrandFonts, RuneFallsBackFromTheNotoFaceToTheWindowsFace) {
  EXPECT_EQ(runeFontFamilies(), (QStringList{"Noto Sans Old Turkic", "Segoe UI Historic"}));
  loadBrandFonts();
  if (!QFile::exists("/usr/share/fonts/truetype/noto/NotoSansOldTurkic-Regular.ttf")) {
    GTEST_SKIP() << "the Old Turkic face is not installed here";
  }
  EXPECT_TRUE(QFontDatabase::families().contains("Noto Sans Old Turkic"));
}
