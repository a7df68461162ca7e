#pragma once

#include <QFont>

namespace tavrune {

// The type scale painters and labels pick from. Sizes are in pixels.
struct TextTheme {
  QFont displayLarge;
  QFont displayMedium;
  QFont displaySmall;
  QFont headlineLarge;
  QFont headlineMedium;
  QFont titleLarge;
  QFont titleMedium;
  QFont bodyLarge;
  QFont bodyMedium;
  QFont bodySmall;
  QFont labelLarge;
  QFont labelSmall;
};

// The default scale over the application font.
TextTheme defaultTextTheme();

// `base` with the display styles (and headline large) in the brand face.
TextTheme buildTextTheme(const TextTheme& base);

}  // namespace tavrune
