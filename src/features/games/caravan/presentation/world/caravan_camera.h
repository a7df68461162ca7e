#pragma once

#include "features/games/caravan/domain/caravan_records.h"

#include <QList>
#include <QSizeF>

namespace tavrune {

// Where the camera puts the world: the offset that takes a world point to
// its place in a view of `view` logical pixels centred on `me`, never
// showing past the world's edges. On an axis where the view is at least as
// large as the world the world sits at the view's start (offset 0).
CvVec cvCameraOffset(const QSizeF& view, const CvVec& me);

// The camera's shake from the first kill effect under 0.45 s old within 400
// units of `me`, at game time `tau`; (0, 0) when none.
CvVec cvKillShake(const QList<CvKillFx>& effects, const CvVec& me, qint64 nowMs, double tau);

}  // namespace tavrune
