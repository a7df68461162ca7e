/*
 * Builds a theme for one brightness, turns it into a QPalette and installs it on the application.
 * brandTheme() fills the colour roles from the brand tokens and fixed neutrals, and applyTheme()
 * stores the result in one shared slot before it hands the derived palette and style sheet to Qt.
 * currentTheme() reads that same slot, so painters and the style sheet follow one set of colours.
 */
#include "shared/theme/theme.h"

#include "shared/theme/brand.h"
#include "shared/theme/brand_style.h"
#include "shared/theme/color_alpha.h"
#include "shared/typography/brand_fonts.h"

#include <QApplication>

namespace tavrune {

namespace {

// The roles a seed generator leaves to the toolkit: neutral greys that sit
// with every accent preset.
void fillNeutrals(Theme& t) {
  if (t.dark) {
    t.pageBackground = QColor::fromRgba(brand::kDarkPage);
    t.surface = QColor(0x31, 0x33, 0x38);
    t.surfaceHighest = QColor(0x3A, 0x3D, 0x44);
    t.onSurface = QColor(0xE8, 0xE9, 0xEB);
    t.onSurfaceVariant = withAlpha(Qt::white, 0.70);
    t.outline = QColor(0x8E, 0x92, 0x97);
    t.outlineVariant = QColor(0x4F, 0x54, 0x5C);
    t.error = QColor(0xF2, 0x8B, 0x82);
  } else {
    t.pageBackground = QColor(0xF7, 0xF8, 0xFA);
    t.surface = QColor(Qt::white);
    t.surfaceHighest = QColor(0xE4, 0xE7, 0xEA);
    t.onSurface = QColor(0x1B, 0x1C, 0x1E);
    t.onSurfaceVariant = QColor(0x44, 0x47, 0x4B);
    t.outline = QColor(0x74, 0x77, 0x7B);
    t.outlineVariant = QColor(0xC4, 0xC7, 0xCB);
    t.error = QColor(0xB3, 0x26, 0x1E);
  }
}

// Built on first use, so a caller that asks before any applyTheme() gets the dark theme and not an
// empty one.
Theme& currentThemeSlot() {
  static Theme current = brandTheme(true);
  return current;
}

}  // namespace

SnackBarTheme brandSnackBarTheme(bool dark, std::optional<int> width) {
  SnackBarTheme s;
  s.background = QColor::fromRgba(dark ? brand::kSnackDark : brand::kSnackLight);
  s.actionText = kBrand();
  s.contentText = Qt::white;
  s.width = width;
  return s;
}

Theme brandTheme(bool dark) {
  Theme t;
  t.dark = dark;
  t.brand = kBrand();
  // Needs t.dark already set, and must run before the input roles below: in the light theme they
  // copy surfaceHighest, outlineVariant and onSurfaceVariant, which would still be invalid
  // colours.
  fillNeutrals(t);
  t.appBarBackground = dark ? QColor::fromRgba(brand::kDarkAppBar) : t.brand;
  t.appBarForeground = Qt::white;
  t.onBrand = Qt::white;
  t.selection = withAlpha(t.brand, 0.35);

  t.inputFill = dark ? QColor::fromRgba(brand::kDarkInputFill) : t.surfaceHighest;
  t.inputBorder = dark ? withAlpha(Qt::white, 0.08) : t.outlineVariant;
  t.inputBorderDisabled = dark ? withAlpha(Qt::white, 0.04) : withAlpha(t.outlineVariant, 0.40);
  t.inputLabel = dark ? withAlpha(Qt::white, 0.60) : t.onSurfaceVariant;
  t.inputHint = dark ? withAlpha(Qt::white, 0.38) : t.onSurfaceVariant;
  t.inputIcon = dark ? withAlpha(Qt::white, 0.54) : t.onSurfaceVariant;

  t.snackBar = brandSnackBarTheme(dark, 400);
  t.text = buildTextTheme(defaultTextTheme());
  return t;
}

QPalette Theme::palette() const {
  QPalette p;
  p.setColor(QPalette::Window, pageBackground);
  p.setColor(QPalette::WindowText, onSurface);
  p.setColor(QPalette::Base, inputFill);
  p.setColor(QPalette::AlternateBase, surface);
  p.setColor(QPalette::Text, onSurface);
  p.setColor(QPalette::Button, surface);
  p.setColor(QPalette::ButtonText, onSurface);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, selection);
  p.setColor(QPalette::HighlightedText, onSurface);
  p.setColor(QPalette::Link, brand);
  p.setColor(QPalette::LinkVisited, brand);
  p.setColor(QPalette::PlaceholderText, inputHint);
  // The style sheet's @tipbg repeats this pair of colours; change both together.
  p.setColor(QPalette::ToolTipBase, dark ? QColor(0x11, 0x12, 0x14) : QColor(0x31, 0x33, 0x38));
  p.setColor(QPalette::ToolTipText, Qt::white);
  p.setColor(QPalette::Light, surfaceHighest);
  p.setColor(QPalette::Midlight, surfaceHighest);
  p.setColor(QPalette::Mid, outlineVariant);
  p.setColor(QPalette::Dark, outline);
  p.setColor(QPalette::Shadow, Qt::black);
  const QColor disabledText = withAlpha(onSurface, 0.38);
  // setColor() without a group writes every group, so the disabled shades must come after the
  // calls above or they would be overwritten.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, disabledText);
  }
  return p;
}

void applyTheme(const Theme& theme) {
  // Once: the style sheet layer wraps whatever style is installed.
  static const bool styled = [] {
    // The application takes ownership of the style.
    QApplication::setStyle(new BrandStyle);
    return true;
  }();
  Q_UNUSED(styled);
  loadBrandFonts();
  // Stored before the palette and the style sheet are set, since both send change events, and a
  // handler that calls currentTheme() must find the new theme.
  currentThemeSlot() = theme;
  QApplication::setPalette(theme.palette());
  qApp->setStyleSheet(theme.styleSheet());
}

// The reference is to the shared slot: the next applyTheme() changes what it shows, so copy the
// theme to keep the old values.
const Theme& currentTheme() { return currentThemeSlot(); }

}  // namespace tavrune
