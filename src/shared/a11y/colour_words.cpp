/*
 * Turns a colour into a translated word by its HSL values: lightness and saturation first sort out
 * black, white and grey, then the hue picks a word, and lightness may add dark or light. The
 * swatch text adds the hex code to that word.
 */
#include "shared/a11y/colour_words.h"

#include "core/app_kernel/l10n.h"

#include <QColor>

#include <array>

namespace tavrune {

namespace {

// The hue wheel cut where people name colours apart; the upper bound of each
// stretch, in degrees.
struct HueWord {
  // Inclusive: a hue of 14 is still red, 15 is orange.
  int upTo;
  const char* key;
};
// Must stay in ascending order, as the first match wins. Red stands at both ends because the wheel
// wraps round, and the closing 360 gives every hue a word.
constexpr std::array<HueWord, 9> kHueWords{{{14, "colour_red"},
                                            {40, "colour_orange"},
                                            {66, "colour_yellow"},
                                            {160, "colour_green"},
                                            {195, "colour_teal"},
                                            {255, "colour_blue"},
                                            {290, "colour_purple"},
                                            {340, "colour_pink"},
                                            {360, "colour_red"}}};

}  // namespace

QString colourWords(const QColor& colour) {
  const QColor hsl = colour.toHsl();
  const int lightness = hsl.lightness();
  const int saturation = hsl.hslSaturation();
  // Lightness and saturation run from 0 to 255. These tests come before the hue, which says little
  // about a colour so dark, pale or grey.
  if (lightness < 28) return L10n::t(QStringLiteral("colour_black"));
  if (lightness > 235) return L10n::t(QStringLiteral("colour_white"));
  if (saturation < 40) return L10n::t(QStringLiteral("colour_grey"));
  // Qt gives -1 as the hue of a colour without one; it is raised to 0.
  const int hue = std::max(0, hsl.hslHue());
  QString word;
  for (const HueWord& stretch : kHueWords) {
    if (hue <= stretch.upTo) {
      word = L10n::t(QString::fromLatin1(stretch.key));
      break;
    }
  }
  // The translation places {colour} itself, so word order can differ by language. #12B6A6 has
  // lightness 100 and hue 174, so it stays plain teal; below 80 it would be dark, above 185 light.
  if (lightness < 80) return L10n::t(QStringLiteral("colour_dark")).replace(QStringLiteral("{colour}"), word);
  if (lightness > 185) return L10n::t(QStringLiteral("colour_light")).replace(QStringLiteral("{colour}"), word);
  return word;
}

QString swatchWords(const QColor& colour) {
  // HexRgb leaves out alpha, so swatches that differ only in opacity read the same.
  return colourWords(colour) + QStringLiteral(", ") + colour.name(QColor::HexRgb).toUpper();
}

}  // namespace tavrune
