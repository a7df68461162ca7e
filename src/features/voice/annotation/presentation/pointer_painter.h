#pragma once

#include "features/voice/annotation/domain/pointer_board.h"

#include <QColor>
#include <QSize>

class QPainter;

namespace tavrune {

constexpr double kRingStartRadius = 8;
constexpr double kRingGrowth = 40;

// The radius of a click ring `ageMs` old: 8 px growing to 48 px over its life.
double ringRadius(qint64 ageMs);
// The colour of the j-th pointer in the board's order.
QColor pointerColour(int index);

// Paints the rings, then the pointers with their labels.
void paintPointers(QPainter& p, const PointerBoard& board, QSize surface, qint64 nowMs);

}  // namespace tavrune
