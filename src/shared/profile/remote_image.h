#pragma once

#include <QImage>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace tavrune {

// Loads a picture from the file host (through fetchPicture). Only http and https addresses are
// fetched; anything else, a failed request or bytes that are no image give
// a null image. Views keep their placeholder then.
QCoro::Task<QImage> fetchRemoteImage(QUrl url);

}  // namespace tavrune
