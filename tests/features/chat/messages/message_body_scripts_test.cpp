#include "features/chat/messages/presentation/views/message_body_layout.h"
#include "shared/typography/script_fallbacks.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// Each run of `text` in `font` comes from a face that holds its letters (no box).
bool drawnWithItsLetters(const QString& text, const QFont& font, uint ucs4) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  bool found = false;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont face = run.rawFont();
    if (!face.isValid() || run.glyphIndexes().contains(0u)) return false;
    if (face.supportsCharacter(ucs4)) found = true;
  }
  return found;
}

}  // namespace

// A message body with Thaana in its six text styles: every style draws the
// letters from an installed Thaana face. (The toolkit alone takes none of
// them for the script and searches every installed family per style.)
TEST(MessageBodyScripts, ThaanaInEverySixTextStylesIsDrawnFromAThaanaFace) {
  installScriptFallbacks();
  if (!QFontDatabase::families().contains("Noto Sans Thaana")) GTEST_SKIP() << "no Thaana face installed";
  const BodyStyle style = BodyStyle::fromTheme(true);
  QFont bold = style.base;
  bold.setWeight(QFont::Bold);
  QFont italic = style.base;
  italic.setItalic(true);
  QFont inlineCode = style.code;
  const struct {
    const char* name;
    QFont font;
  } styles[] = {{"plain", style.base}, {"heading", style.heading}, {"code block", style.code},
                {"bold", bold},        {"inline code", inlineCode}, {"italic", italic}};
  const QString text = QString::fromUtf8("\u0780\u07A6\u0781 \u0782");
  for (const auto& s : styles) {
    EXPECT_TRUE(drawnWithItsLetters(text, s.font, 0x780)) << s.name;
  }
}
