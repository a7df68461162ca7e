/*
 * Builds the type scale in two passes. The first copies the application font once per style and
 * gives each copy a pixel size and weight; the second takes a finished scale and redraws its four
 * largest styles in the brand face at smaller sizes. Both return new values and change no shared
 * state.
 */
#include "shared/typography/text_theme.h"

#include "shared/typography/brand_fonts.h"

#include <QApplication>

namespace tavrune {

namespace {

// The copy keeps the family and other traits of `base`; a pixel size replaces whatever point size
// it carried.
QFont sized(const QFont& base, qreal px, int weight = QFont::Normal) {
  QFont f = base;
  f.setPixelSize(qRound(px));
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

QFont display(const QFont& style, int px) {
  QFont f = style;
  // Replaces the whole family list, so the families of `style` are dropped while its weight stays.
  f.setFamilies({QString::fromLatin1(kCinzelFamily)});
  f.setPixelSize(px);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  return f;
}

}  // namespace

TextTheme defaultTextTheme() {
  // Read at the time of the call, so a later change of the application font does not reach a scale
  // already built.
  const QFont base = QApplication::font();
  TextTheme t;
  t.displayLarge = sized(base, 57);
  t.displayMedium = sized(base, 45);
  t.displaySmall = sized(base, 36);
  t.headlineLarge = sized(base, 32);
  t.headlineMedium = sized(base, 28);
  t.titleLarge = sized(base, 22);
  t.titleMedium = sized(base, 16, QFont::Medium);
  t.bodyLarge = sized(base, 16);
  t.bodyMedium = sized(base, 14);
  t.bodySmall = sized(base, 12);
  t.labelLarge = sized(base, 14, QFont::Medium);
  t.labelSmall = sized(base, 11, QFont::Medium);
  return t;
}

TextTheme buildTextTheme(const TextTheme& base) {
  // The eight styles not reassigned below pass through unchanged.
  TextTheme t = base;
  t.displayLarge = display(base.displayLarge, 34);
  t.displayMedium = display(base.displayMedium, 28);
  t.displaySmall = display(base.displaySmall, 22);
  t.headlineLarge = display(base.headlineLarge, 22);
  return t;
}

}  // namespace tavrune
