#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace tavrune {

// The sizes of what the caravan page shows over its world; a part that is
// not shown has an empty size. The HUD parts are empty outside play.
struct CaravanPlayParts {
  QSize page;
  bool rtl = false;
  QSize close;
  QSize newGame;   // none in a match room
  QSize presence;  // the watch chips and the match voice buttons
  QSize taskPanel;
  QSize roleChip;
  QSize sabotageChip;
  QSize ghost;
  QSize stick;
  QSize mapButton;
  QList<QSize> actions;  // top to bottom
};

struct CaravanPlayPlaces {
  QRect close;
  QRect newGame;
  QRect presence;
  QRect taskPanel;
  QRect roleChip;
  QRect sabotageChip;
  QRect ghost;
  QRect stick;
  QRect mapButton;
  QList<QRect> actions;
};

// Where the action buttons go, given their sizes top to bottom: laid from the
// bottom up in columns no taller than `mostHeight` (the first at the end
// edge, each further one `gap` further inside), each button against the
// end edge of its column, so the order reads top to bottom in every column.
// The rectangles are in a box just large enough for them; with `rtl` the end
// edge is the left one.
QList<QRect> caravanActionFlow(const QList<QSize>& sizes, int mostHeight, int gap, bool rtl);

// The page's own size decides, not its window's: inside a voice room the
// game has far less room than the window.
bool caravanShortPage(QSize page);
bool caravanPhonePage(QSize page);
// Whether action buttons of `sizes`, in their columns at the end edge under
// a role chip `roleChipHeight` high, stay clear of the own avatar in the
// middle of `page`.
bool caravanActionsClearOfTheMiddle(QSize page, const QList<QSize>& sizes, int roleChipHeight);

// Where each part goes, in page coordinates: the task panel at the top
// centre, the role chip in the top corner at the end edge with the page's
// new-game button and presence row beside it (under the close button when
// they would reach the task panel), the stick and the map button at the
// start edge, the action buttons flowing up from the end corner without
// reaching the top controls. Nothing lies on another part.
CaravanPlayPlaces caravanPlayLayout(const CaravanPlayParts& parts);

}  // namespace tavrune
