#pragma once

#include <QColor>
#include <QPixmap>

namespace tavrune {

// The few icons of the service-status, update and page screens, drawn as
// vectors on a 24-unit grid (no icon font or image files).
enum class StatusIcon { cloudOff, hourglassTop, cloudSync, buildCircle, systemUpdate, download, arrowBack };

QPixmap statusIconPixmap(StatusIcon icon, int size, const QColor& color, qreal devicePixelRatio = 2.0);

// The app bar's back arrow, pointing against the reading direction.
QPixmap backArrowPixmap(int size, const QColor& color, Qt::LayoutDirection direction);

}  // namespace tavrune
