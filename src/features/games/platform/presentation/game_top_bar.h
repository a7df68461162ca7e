#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace tavrune {

// The object names a frame gives its bar's controls (tests and style sheets
// find them by these).
struct GameTopBarNames {
  const char* close;
  const char* title;
  const char* pill;
  const char* newGame;
};

struct GameTopBar {
  QHBoxLayout* row = nullptr;
  QLabel* title = nullptr;  // empty: the frame writes it
  QLabel* pill = nullptr;   // hidden until the frame shows it
  QHBoxLayout* parts = nullptr;  // the frame's own chips, ahead of the registered parts
};

// The bar above every game frame: close, the game's icon and title, the pill,
// the frame's parts, the registered bar parts (made in their place, so the
// tab order follows the bar) and "new game" (not in a global match room,
// whose games the matchmaker starts).
GameTopBar buildGameTopBar(QWidget* page, const QString& channel, const QString& icon, const QColor& accent,
                           const GameTopBarNames& names, QFont::Weight pillWeight,
                           const std::function<QList<QWidget*>()>& barParts, std::function<void()> newGame);

}  // namespace tavrune
