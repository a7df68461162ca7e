#pragma once

#include "shared/typography/text_theme.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

namespace tavrune {

// How snack bars look; the root view swaps in a full-width one (no width)
// while the window is narrower than 440 px.
struct SnackBarTheme {
  QColor background;
  QColor actionText;
  QColor contentText;
  qreal contentSize = 13.5;
  int elevation = 6;
  int radius = 10;
  bool floating = true;
  std::optional<int> width;  // none: as wide as the window allows
};

// The semantic colour roles and metrics every view and painter reads. Built
// from kBrand for one brightness; the QPalette and the one application style
// sheet are derived from it.
struct Theme {
  bool dark = true;
  QColor brand;
  // Surfaces
  QColor pageBackground;
  QColor surface;          // cards, dialogs, menus
  QColor surfaceHighest;   // the light theme's input fill
  QColor appBarBackground;
  QColor appBarForeground;
  QColor inputFill;
  // Text
  QColor onSurface;
  QColor onSurfaceVariant;  // the "variant text colour"
  QColor onBrand;
  // Lines and states
  QColor outline;
  QColor outlineVariant;
  QColor error;
  QColor selection;         // kBrand at 35 %
  // Input field borders and labels
  QColor inputBorder;
  QColor inputBorderDisabled;
  QColor inputLabel;
  QColor inputHint;
  QColor inputIcon;
  qreal focusedBorderWidth = 1.6;
  int inputRadius = 8;
  int buttonRadius = 8;

  SnackBarTheme snackBar;
  TextTheme text;

  QPalette palette() const;
  QString styleSheet() const;
};

// The theme for the dark or the light brightness, from the current kBrand.
Theme brandTheme(bool dark);

SnackBarTheme brandSnackBarTheme(bool dark, std::optional<int> width = std::nullopt);

// Installs the theme's palette and style sheet on the application and makes
// it the one currentTheme() answers.
void applyTheme(const Theme& theme);

// The theme last applied (the dark one before any call).
const Theme& currentTheme();

}  // namespace tavrune
