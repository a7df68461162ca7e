#pragma once

#include "shared/pictures/picture_source.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

// Loads one picture through the process's picture cache, under the host rule
// of `source` and decoded to fit `fitInside`. Anything refused, a failed
// request or bytes that are no image give a null image; views keep their
// placeholder then.
QCoro::Task<QImage> fetchRemoteImage(QString url, PictureSource source, QSize fitInside);

}  // namespace tavrune
