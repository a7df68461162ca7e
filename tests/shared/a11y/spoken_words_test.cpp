// The words that tell alike controls apart to someone who hears them: a
// colour's everyday word and a swatch's code, an unread mark or count.
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "shared/a11y/colour_words.h"
#include "shared/a11y/unread_words.h"

#include <QColor>
#include <QSet>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// The expected words are English, so the language is reset and then set to "en" before each test,
// and reset again afterwards so that it does not leak into other tests.
class SpokenWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L10n::resetForTesting();
    L10n::restoreLang(QStringLiteral("en"));
  }
  void TearDown() override { L10n::resetForTesting(); }
};

}  // namespace

TEST_F(SpokenWordsTest, AColourIsReadByItsEverydayWord) {
  struct Case {
    quint32 rgb;
    const char* words;
  };
  // The values are six-digit RGB with no alpha; QColor::fromRgb ignores the alpha byte, so each
  // row is read as an opaque colour.
  const std::vector<Case> cases{
      {0xED4245, "red"},        {0xE0556E, "red"},          {0xE67E22, "orange"},  {0xFEE75C, "yellow"},
      {0x3BA55D, "green"},      {0x12B6A6, "teal"},         {0x5865F2, "blue"},    {0x9B6BDF, "purple"},
      {0xEB459E, "pink"},       {0x808080, "grey"},         {0x101010, "black"},   {0xFAFAFA, "white"},
      {0x0B3D1A, "dark green"}, {0xAEC6F5, "light blue"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colourWords(QColor::fromRgb(c.rgb)).toStdString(), c.words) << std::hex << c.rgb;
  }
}

TEST_F(SpokenWordsTest, EveryAccentSwatchReadsApart) {
  QSet<QString> heard;
  // The set drops repeated texts, so its size matches the number of presets only when no two
  // swatches read the same.
  for (quint32 argb : kAccentPresets) heard.insert(swatchWords(QColor::fromRgba(argb)));
  EXPECT_EQ(heard.size(), qsizetype(kAccentPresets.size()));
  // Two teals still read apart by their code.
  EXPECT_NE(swatchWords(QColor(0x12B6A6)), swatchWords(QColor(0x1ABC9C)));
  EXPECT_EQ(swatchWords(QColor(0x12B6A6)), "teal, #12B6A6");
}

TEST_F(SpokenWordsTest, AnUnreadMarkOrCountIsSpoken) {
  EXPECT_EQ(unreadWords(false), "");
  EXPECT_EQ(unreadWords(true), "unread");
  EXPECT_EQ(unreadWords(true, 2), "2 unread");
  // With both counts given, the mentions take the place of the unread count: 2 unread and 3
  // mentions read as "3 mentions" alone.
  EXPECT_EQ(unreadWords(true, 2, 3), "3 mentions");
  EXPECT_EQ(withWords("ayse", unreadWords(true, 2)), "ayse, 2 unread");
  // Empty words add no comma, so a name with nothing unread stays as it was.
  EXPECT_EQ(withWords("ayse", unreadWords(false)), "ayse");
}
