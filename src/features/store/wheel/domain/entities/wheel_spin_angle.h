#pragma once

#include <QtGlobal>

namespace tavrune {

// Where a spin that lands on slice `index` of `count` ends, in radians
// (clockwise positive), from the wheel's rotation `current`: the middle of
// the slice under the pointer at the top, moved by up to 30 % of a slice
// either way by `random` (uniform in [0, 1)), after five whole clockwise
// turns and less than one more. The index is held within the slices.
qreal wheelSpinEnd(qreal current, qint64 index, int count, qreal random);

// The slice under the pointer for a rotation of `angle` (the painter starts
// slice k at k × slice − π/2, the pointer sits straight up).
int wheelSliceAtPointer(qreal angle, int count);

}  // namespace tavrune
