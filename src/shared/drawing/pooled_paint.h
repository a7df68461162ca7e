#pragma once

#include <functional>

namespace tavrune {

// Runs `paint` (QPainter work on a QImage, nothing else) on one of the
// application's pool threads and waits for it. Qt 6.4's raster engine splits
// every blend of more than 95 spans (any antialiased shape some 30 rows
// tall) across that same pool and waits for the pieces, unless it already
// runs on one of its threads: a frame of many such shapes then costs a
// thread hand-off each, most of its time. Run there, the frame costs one.
// Called from a pool thread, `paint` runs in place.
void paintOnPool(const std::function<void()>& paint);

}  // namespace tavrune
