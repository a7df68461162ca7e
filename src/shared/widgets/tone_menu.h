#pragma once

#include "shared/theme/tone.h"

#include <QMenu>

class QStyleOptionMenuItem;

namespace tavrune {

// A menu whose items can carry a tone (a red "Delete"). An item is no
// widget the style sheet's tone selectors reach, and a palette set on the
// menu colours every item alike; so the menu gives each item its tone's
// colour in the option it is drawn from, which the application's sheet
// leaves to the item (a selected item still takes the sheet's colour).
class ToneMenu : public QMenu {
  Q_OBJECT
 public:
  using QMenu::QMenu;

  // Gives `action` its tone; Tone::none takes it away.
  static void setTone(QAction* action, Tone tone);
  static Tone toneOf(const QAction* action);

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

}  // namespace tavrune
