/*
 * Keeps an item's tone as a dynamic property on its action and reads it back when the menu fills
 * in that item's drawing option, so the menu itself holds no list of tones.
 */
#include "shared/widgets/tone_menu.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace tavrune {

namespace {

const char kActionTone[] = "tavruneTone";

}  // namespace

void ToneMenu::setTone(QAction* action, Tone tone) {
  if (!action) return;
  // Setting an invalid QVariant removes the dynamic property, so toneOf then finds none.
  action->setProperty(kActionTone, tone == Tone::none ? QVariant() : QVariant(static_cast<int>(tone)));
}

Tone ToneMenu::toneOf(const QAction* action) {
  const QVariant tone = action ? action->property(kActionTone) : QVariant();
  return tone.isValid() ? static_cast<Tone>(tone.toInt()) : Tone::none;
}

void ToneMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  const Tone tone = toneOf(action);
  // A disabled item keeps its greyed look, whatever its tone.
  if (tone == Tone::none || !(option->state & QStyle::State_Enabled)) return;
  const QColor colour = toneColour(tone);
  for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text}) {
    option->palette.setColor(QPalette::Active, role, colour);
    option->palette.setColor(QPalette::Inactive, role, colour);
  }
}

}  // namespace tavrune
