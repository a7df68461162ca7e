#pragma once

#include <QPointF>
#include <QSizeF>

#include <algorithm>

namespace tavrune {

// Positions on a shared surface travel in virtual units, 0..1000 on each
// axis, whatever the surface's size on each screen.
constexpr double kSurfaceUnits = 1000;

inline QPointF toVirtual(QPointF local, QSizeF surface) {
  const double w = std::max(1.0, surface.width());
  const double h = std::max(1.0, surface.height());
  return {std::clamp(local.x() / w * kSurfaceUnits, 0.0, kSurfaceUnits),
          std::clamp(local.y() / h * kSurfaceUnits, 0.0, kSurfaceUnits)};
}

inline QPointF toLocal(QPointF units, QSizeF surface) {
  return {units.x() / kSurfaceUnits * surface.width(), units.y() / kSurfaceUnits * surface.height()};
}

}  // namespace tavrune
