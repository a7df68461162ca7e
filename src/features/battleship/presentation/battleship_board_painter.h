#pragma once

#include "features/activities/domain/games/battleship/battleship_state.h"

#include <QSizeF>

#include <optional>

class QPainter;

namespace tavrune {

// What one drawn battleship board shows.
struct BsBoardPicture {
  std::optional<BsBoard> board;  // none while placing
  QList<BsShip> ships;           // empty when the fleet is hidden
  bool showShips = false;
  int selected = -1;
  int lastX = -1;
  int lastY = -1;
  bool enemy = false;  // a board to fire at: radar, crosshair, darker sea
  QList<BsFx> fx;
  QList<int> fleet;
  std::optional<QPoint> hover;
};

// The animated naval display of one board, drawn from the picture and the
// time alone: sea, grid, fleet, shot marks, effects, radar, reticle and the
// frame with captions, contact alert and fleet tally. The grid, hull
// shadows and selection glows are drawn once per size and reused.
class BattleshipBoardPainter {
 public:
  static void paint(QPainter& p, QSizeF size, const BsBoardPicture& picture, qint64 nowMs);

  // Laid-out texts held for the whole process; emptied when a new one
  // would make it more than 256.
  static int textCacheSize();
  static void clearCaches();
};

}  // namespace tavrune
