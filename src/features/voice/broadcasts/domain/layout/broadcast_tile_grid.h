#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace tavrune {

constexpr int kBroadcastTileMaxWidth = 720;
constexpr int kBroadcastTileGap = 8;

// Where the streamer's own tiles go in an area of `area`: each 16:9, at most
// kBroadcastTileMaxWidth wide, kBroadcastTileGap apart and from the edges,
// all inside the area (the columns chosen for the largest tiles), the grid
// centred. In the order of the tiles.
QList<QRect> broadcastTileRects(const QSize& area, int count);

}  // namespace tavrune
