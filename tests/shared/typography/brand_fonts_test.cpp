/*
 * Checks that the brand and rune faces are bundled as resources, load into Qt's font database and
 * come with their licence texts. Tests that query the database call loadBrandFonts() first, so
 * they don't depend on another test having run.
 */
#include "shared/typography/brand_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(BrandFonts, BundledBrandFaceLoads) {
  loadBrandFonts();
  EXPECT_TRUE(QFontDatabase::families().contains("Cinzel"));
  QFont bold("Cinzel");
  bold.setWeight(QFont::Bold);
  // QFontInfo names the face really matched, so a silent substitute for the bold weight would show
  // here.
  EXPECT_EQ(QFontInfo(bold).family(), "Cinzel");
}

TEST(BrandFonts, RuneFallsBackFromTheNotoFaceToTheWindowsFace) {
  EXPECT_EQ(runeFontFamilies(), (QStringList{"Noto Sans Old Turkic", "Segoe UI Historic"}));
}

// The rune's face ships inside the app, so it draws on systems without it.
TEST(BrandFonts, TheBundledOldTurkicFaceHasTheRune) {
  loadBrandFonts();
  QFile file(":/fonts/NotoSansOldTurkic-Regular.ttf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Built from the resource's bytes, so a copy installed on the system can't stand in for it.
  const QRawFont face(file.readAll(), 21);
  ASSERT_TRUE(face.isValid());
  EXPECT_EQ(face.familyName(), "Noto Sans Old Turkic");
  EXPECT_TRUE(face.supportsCharacter(uint(0x10C3D)));  // the rune of the wordmark
  EXPECT_TRUE(QFontDatabase::families().contains("Noto Sans Old Turkic"));
}

TEST(BrandFonts, LicencesTravelWithTheFaces) {
  for (const char* path : {":/fonts/Cinzel-OFL.txt", ":/fonts/NotoSansOldTurkic-OFL.txt"}) {
    QFile licence(path);
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly)) << path;
    EXPECT_TRUE(licence.readAll().contains("SIL Open Font License, Version 1.1")) << path;
  }
}
