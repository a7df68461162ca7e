#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace tavrune {

// The meaning a text colour carries. The application style sheet colours
// every label, button, field and check box by its tone, so the colour holds
// under the sheet: a palette set on such a widget is overridden by the
// sheet's own colour for its kind, and is never the way to colour one.
enum class Tone { none, muted, danger, success, warning, accent };

// Gives `widget` its tone (Tone::none takes it away) and polishes it again.
void setTone(QWidget* widget, Tone tone);

// The colour a tone draws in with the current theme.
QColor toneColour(Tone tone);

// The colour of the tone `widget` was given, if any.
std::optional<QColor> toneColourOf(const QWidget* widget);

}  // namespace tavrune
