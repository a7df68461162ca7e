#include "shared/typography/script_fallbacks.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QString letter(uint ucs4) { return QString::fromUcs4(reinterpret_cast<const char32_t*>(&ucs4), 1); }

// The faces the runs of `text` in `font` are drawn from, glyph 0 (the box) as "".
QStringList facesOf(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont face = run.rawFont();
    const bool boxed = !face.isValid() || run.glyphIndexes().contains(0u);
    faces << (boxed ? QString() : face.familyName());
  }
  return faces;
}

bool installed(const QString& family) { return QFontDatabase::families().contains(family, Qt::CaseInsensitive); }

class ScriptFallbacks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installScriptFallbacks(); }
};

}  // namespace

TEST_F(ScriptFallbacks, TheBridgeFaceNamesTheLayoutScriptsAndHoldsNoLetter) {
  QFile file(":/fonts/TavruneScriptBridge.ttf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QRawFont face(file.readAll(), 15);
  ASSERT_TRUE(face.isValid());
  EXPECT_EQ(face.familyName().toLower(), QString::fromLatin1(kScriptBridgeFamily).toLower());
  for (uint ucs4 : {0x20u, 0x41u, 0x627u, 0x780u, 0x905u, 0x1780u, 0x1F389u}) {
    EXPECT_FALSE(face.supportsCharacter(ucs4)) << std::hex << ucs4;
  }
  const QByteArray gsub = face.fontTable("GSUB");
  for (const char* tag : {"syrc", "thaa", "deva", "dev2", "beng", "taml", "mlm2", "sinh", "khmr", "nko "}) {
    EXPECT_TRUE(gsub.contains(tag)) << tag;
  }
}

TEST_F(ScriptFallbacks, EveryFamilyAndGenericNameHasTheBridgeFirstBehindIt) {
  QStringList asked = QApplication::font().families();
  asked << "monospace" << "Sans Serif" << "Cinzel" << "Noto Sans Old Turkic" << QFontDatabase::families().mid(0, 20);
  for (const QString& family : asked) {
    const QStringList behind = QFont::substitutes(family);
    ASSERT_FALSE(behind.isEmpty()) << family.toStdString();
    EXPECT_EQ(behind.first().toLower(), QString::fromLatin1(kScriptBridgeFamily).toLower()) << family.toStdString();
  }
  EXPECT_EQ(scriptFallbackFamilies().first(), QString::fromLatin1(kScriptBridgeFamily));
}

// Display names, guest names and game texts are drawn in the application
// font: a Thaana or Devanagari name shows its letters, not boxes.
TEST_F(ScriptFallbacks, NamesInTheApplicationFontShowTheirLetters) {
  QFont font = QApplication::font();
  font.setPixelSize(14);
  const struct {
    uint ucs4;
    const char* holder;
  } cases[] = {{0x780, "Noto Sans Thaana"}, {0x905, "Noto Sans Devanagari"}, {0x627, "Noto Sans Arabic"},
               {0x1780, "Noto Sans Khmer"}, {0x7CA, "Noto Sans NKo"}};
  int checked = 0;
  for (const auto& c : cases) {
    if (!installed(c.holder)) continue;
    ++checked;
    const QStringList faces = facesOf(letter(c.ucs4), font);
    ASSERT_EQ(faces.size(), 1) << std::hex << c.ucs4;
    EXPECT_FALSE(faces.first().isEmpty()) << "drawn as a box: " << std::hex << c.ucs4;
    EXPECT_NE(faces.first().toLower(), QString::fromLatin1(kScriptBridgeFamily).toLower());
  }
  if (checked == 0) GTEST_SKIP() << "no face of these scripts installed";
}

// An emoji comes from the colour face wherever it stands, with or without
// U+FE0F: the symbol faces hold monochrome outlines of many of them (the
// thumbs-up, the star, the coloured squares of the daily grid, the status
// circles) and stood first. A suit asked for as a letter stays a symbol
// glyph in the text's colour. scripts/setup installs both faces.
TEST_F(ScriptFallbacks, EmojiComeFromTheColourFaceAndSuitsAsLettersFromASymbolFace) {
  ASSERT_TRUE(installed("Noto Sans Symbols2") && installed("Noto Color Emoji")) << "scripts/setup installs the faces";
  EXPECT_EQ(colourEmojiFamily(), QStringLiteral("Noto Color Emoji"));
  QFont font = QApplication::font();
  font.setPixelSize(14);
  const char* const emoji[] = {"\U0001F44D", "\u2B50", "\u2B50\uFE0F", "\U0001F7E2", "\U0001F7E1", "\u26AB",
                               "\u2B1B", "\U0001F7E8", "\U0001F7E9", "\U0001F389", "\u2764\uFE0F", "\u2705"};
  for (const char* e : emoji) {
    const QString text = QString::fromUtf8(e);
    const QStringList faces = facesOf(text, font);
    EXPECT_TRUE(faces.contains(QStringLiteral("Noto Color Emoji"))) << text.toStdString() << " from " << faces.join(", ").toStdString();
    EXPECT_FALSE(faces.contains(QStringLiteral("Noto Sans Symbols2"))) << text.toStdString();
  }
  const QFont lettered = textSymbolFont(font);
  for (uint suit : {0x2660u, 0x2665u, 0x2666u, 0x2663u}) {
    EXPECT_EQ(facesOf(letter(suit), lettered), QStringList{"Noto Sans Symbols2"}) << std::hex << suit;
  }
}

// The rune's own face draws Old Turkic text anywhere, not only in the mark.
TEST_F(ScriptFallbacks, OldTurkicTextUsesTheBundledFace) {
  QFont font = QApplication::font();
  font.setPixelSize(14);
  EXPECT_EQ(facesOf(letter(0x10C3D), font), QStringList{"Noto Sans Old Turkic"});
}

// Digits and signs belong to no script of their own; with faces behind
// every family they came from the symbol faces, spaced apart, in every number
// the app showed, unless the font names its installed family.
TEST_F(ScriptFallbacks, DigitsAndSignsStayInTheFaceOfTheirText) {
  const QString text = QStringLiteral("http://127.0.0.1:34709/#/j/eku Lv 1, 5 members (3)");
  for (QFont font : {QApplication::font(), fixedPitchFont()}) {
    font.setPixelSize(14);
    const QStringList faces = facesOf(text, font);
    ASSERT_EQ(faces.size(), 1) << faces.join(QStringLiteral(", ")).toStdString();
    EXPECT_NE(faces.first(), QString::fromLatin1(kScriptBridgeFamily));
    EXPECT_FALSE(faces.first().isEmpty());
  }
}
