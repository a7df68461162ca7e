#pragma once

#include "features/games/caravan/domain/caravan_records.h"

#include <QHash>
#include <QSizeF>

class QPainter;

namespace tavrune {

class CaravanController;

// The plain world view: the active map from above around the own player,
// walls, stations, panels, the button, bodies, the players and the edge of
// sight. The painted world takes its place through this one call.
// `smoothed` holds where the other players are drawn, `me` the own place.
void paintPlainWorld(QPainter& painter, const QSizeF& size, const CaravanController& c,
                     const QHash<QString, CvVec>& smoothed, const CvVec& me);

}  // namespace tavrune
