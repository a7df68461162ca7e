#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace tavrune::testing {

// The bytes of `image` in a file format, as a service would send them.
inline QByteArray encodedImage(const QImage& image, const char* format = "PNG", int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

}  // namespace tavrune::testing
