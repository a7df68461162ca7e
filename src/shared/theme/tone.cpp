/*
 * Stores a tone on a widget as the "tone" property, which the style sheet's selectors match, and
 * answers the same tone as a QColor for code that needs the value itself. Both sides share
 * toneName(), so its strings must equal those in the selectors.
 */
#include "shared/theme/tone.h"

#include "shared/theme/brand.h"
#include "shared/theme/theme.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace tavrune {

namespace {

const char kToneProperty[] = "tone";

// The names the style sheet's selectors use.
const char* toneName(Tone tone) {
  switch (tone) {
    case Tone::none:
      return "";
    case Tone::muted:
      return "muted";
    case Tone::danger:
      return "danger";
    case Tone::success:
      return "success";
    case Tone::warning:
      return "warning";
    case Tone::accent:
      return "accent";
  }
  return "";
}

}  // namespace

void setTone(QWidget* widget, Tone tone) {
  if (!widget) return;
  // An invalid QVariant removes the dynamic property, so no tone selector matches any more.
  widget->setProperty(kToneProperty, tone == Tone::none ? QVariant() : QVariant(QString::fromLatin1(toneName(tone))));
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

QColor toneColour(Tone tone) {
  const Theme& theme = currentTheme();
  switch (tone) {
    case Tone::none:
      return theme.onSurface;
    case Tone::muted:
      return theme.onSurfaceVariant;
    case Tone::danger:
      return QColor::fromRgba(brand::kDanger);
    case Tone::success:
      return QColor::fromRgba(brand::kSuccess);
    case Tone::warning:
      return QColor::fromRgba(brand::kWarning);
    case Tone::accent:
      return theme.brand;
  }
  return theme.onSurface;
}

std::optional<QColor> toneColourOf(const QWidget* widget) {
  const QString name = widget->property(kToneProperty).toString();
  // Tone::none is left out because its name is empty, as is the string read from a widget without
  // the property: it would match and return onSurface where nullopt is due.
  for (Tone tone : {Tone::muted, Tone::danger, Tone::success, Tone::warning, Tone::accent}) {
    if (name == QLatin1String(toneName(tone))) return toneColour(tone);
  }
  return std::nullopt;
}

}  // namespace tavrune
