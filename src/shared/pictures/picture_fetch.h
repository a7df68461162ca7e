#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace tavrune {

struct PictureLimits {
  // A body larger than this is no picture we show.
  qint64 maxBytes = 10 * 1024 * 1024;
  // Pictures claiming more pixels per side are refused before decoding, so a
  // small file cannot unpack into gigabytes.
  int maxSide = 10000;
  // Decoded scaled down to fit inside this box (aspect ratio kept); invalid:
  // the picture's own size.
  QSize fitInside;
};

// Decodes within the limits; a null image for anything else.
QImage decodePicture(const QByteArray& bytes, const PictureLimits& limits);

// Fetches an http or https picture with no session token (picture hosts are
// not the API, and a link preview's host is a stranger). Redirects are not
// followed; a body past limits.maxBytes is cut off as it arrives, and the
// whole download has one deadline. The bytes are decoded on a pool thread. Any failure: null image.
QCoro::Task<QImage> fetchPicture(QUrl url, PictureLimits limits = {});

}  // namespace tavrune
