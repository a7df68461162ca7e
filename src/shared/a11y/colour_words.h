#pragma once

#include <QString>

class QColor;

namespace tavrune {

// The everyday word for a colour ("blue", "dark green"), in the user's
// language.
QString colourWords(const QColor& colour);

// What tells a swatch among others apart to someone who hears it: the word
// and, as two swatches can share a word, the colour's code ("teal, #12B6A6").
QString swatchWords(const QColor& colour);

}  // namespace tavrune
