/*
 * Tries every column count from 1 to the number of tiles, keeps the one that gives the widest 16:9
 * tile, and lays the tiles out row by row in a centred grid.
 */
#include "features/voice/broadcasts/domain/layout/broadcast_tile_grid.h"

#include <algorithm>

namespace tavrune {

QList<QRect> broadcastTileRects(const QSize& area, int count) {
  QList<QRect> rects;
  const int innerWidth = area.width() - 2 * kBroadcastTileGap;
  const int innerHeight = area.height() - 2 * kBroadcastTileGap;
  if (count <= 0 || innerWidth <= 0 || innerHeight <= 0) return rects;
  int bestColumns = 1;
  int bestWidth = 0;
  for (int columns = 1; columns <= count; ++columns) {
    // For 3 tiles in 1000 x 600 the inner area is 984 x 584. One column allows a width of 336, two
    // allow min(488, 512) = 488 and three allow 322, so two columns win.
    const int rows = (count + columns - 1) / columns;
    const int byWidth = (innerWidth - kBroadcastTileGap * (columns - 1)) / columns;
    // Multiplies before dividing, so that integer division loses as little as possible.
    const int byHeight = (innerHeight - kBroadcastTileGap * (rows - 1)) * 16 / 9 / rows;
    const int width = std::min({kBroadcastTileMaxWidth, byWidth, byHeight});
    // Strictly greater, so on a tie the smaller column count stays.
    if (width > bestWidth) {
      bestWidth = width;
      bestColumns = columns;
    }
  }
  // The gaps alone can use up a small area, which leaves no column count with a positive width.
  if (bestWidth <= 0) return rects;
  const int height = bestWidth * 9 / 16;
  const int rows = (count + bestColumns - 1) / bestColumns;
  const int gridWidth = bestColumns * bestWidth + (bestColumns - 1) * kBroadcastTileGap;
  const int gridHeight = rows * height + (rows - 1) * kBroadcastTileGap;
  const int left = (area.width() - gridWidth) / 2;
  const int top = (area.height() - gridHeight) / 2;
  // In the example the tiles are 488 x 274 and the grid starts at (8, 22), so the third tile lies
  // at (8, 304). A last row that is not full starts at the left and is not centred by itself.
  for (int i = 0; i < count; ++i) {
    const int row = i / bestColumns;
    const int col = i % bestColumns;
    rects.append(QRect(left + col * (bestWidth + kBroadcastTileGap), top + row * (height + kBroadcastTileGap), bestWidth,
                       height));
  }
  return rects;
}

}  // namespace tavrune
