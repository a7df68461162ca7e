#pragma once

#include <QString>

namespace tavrune {

// The reading direction of a user's message: the first Hebrew or Arabic
// letter makes it right to left, the first Latin or Cyrillic letter left to
// right; digits, punctuation, emoji and other scripts decide nothing. A text
// where nothing decides is left to right.
Qt::LayoutDirection contentDirection(const QString& text);

}  // namespace tavrune
