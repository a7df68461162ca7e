#include "core/image_metadata/image_metadata_formats.h"

#include <cstring>

namespace tavrune::image_metadata {

namespace {

quint8 jpegByte(const QByteArray& b, qsizetype i) { return static_cast<quint8>(b.at(i)); }

// Markers that stand alone, without a length: TEM and the restart markers.
bool isStandaloneJpegMarker(quint8 m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

// APP1 (EXIF, XMP), APP13 (IPTC) and COM.
bool isJpegMetadataMarker(quint8 m) { return m == 0xE1 || m == 0xED || m == 0xFE; }

// The end of the entropy-coded data that starts at `i`: the position of the
// first FF that begins a marker (not a stuffed FF 00 or a restart marker), or
// none when the file ends first.
std::optional<qsizetype> endOfJpegScan(const QByteArray& in, qsizetype i) {
  const qsizetype n = in.size();
  const char* data = in.constData();
  while (i < n) {
    const void* hit = std::memchr(data + i, 0xFF, static_cast<size_t>(n - i));
    if (!hit) return std::nullopt;
    const qsizetype at = static_cast<const char*>(hit) - data;
    if (at + 1 >= n) return std::nullopt;
    const quint8 next = jpegByte(in, at + 1);
    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
      i = at + 2;
      continue;
    }
    return at;
  }
  return std::nullopt;
}

// The APP1 that replaces an EXIF block: its orientation only, when it has one
// that turns the picture.
std::optional<QByteArray> orientationSegment(const QByteArray& payload) {
  static const QByteArray kExifHeader("Exif\0\0", 6);
  if (!payload.startsWith(kExifHeader)) return std::nullopt;
  const std::optional<quint16> orientation = exifOrientation(payload.mid(kExifHeader.size()));
  if (!orientation || *orientation == 1) return std::nullopt;
  const QByteArray body = kExifHeader + orientationOnlyExif(*orientation);
  const qsizetype length = body.size() + 2;
  return QByteArray("\xFF\xE1", 2) + char((length >> 8) & 0xFF) + char(length & 0xFF) + body;
}

}  // namespace

bool looksLikeJpeg(const QByteArray& b) { return b.size() >= 4 && jpegByte(b, 0) == 0xFF && jpegByte(b, 1) == 0xD8; }

std::optional<QByteArray> stripJpeg(const QByteArray& in) {
  const qsizetype n = in.size();
  QByteArray out;
  out.reserve(n);
  out.append("\xFF\xD8", 2);
  bool orientationKept = false;
  qsizetype i = 2;
  while (true) {
    if (i >= n || jpegByte(in, i) != 0xFF) return std::nullopt;
    // Any number of FF may fill the space before a marker.
    while (i < n && jpegByte(in, i) == 0xFF) ++i;
    if (i >= n) return std::nullopt;
    const quint8 m = jpegByte(in, i);
    ++i;
    if (m == 0xD9) {
      // The image ends here; whatever was appended (a second picture with
      // its own EXIF, a trailer) stays behind.
      out.append("\xFF\xD9", 2);
      return out;
    }
    if (m == 0x00 || m == 0xD8) return std::nullopt;
    if (isStandaloneJpegMarker(m)) {
      out.append('\xFF').append(char(m));
      continue;
    }
    if (i + 2 > n) return std::nullopt;
    const qsizetype size = qsizetype(jpegByte(in, i)) * 256 + jpegByte(in, i + 1);
    if (size < 2) return std::nullopt;
    const qsizetype end = i + size;
    if (end > n) return std::nullopt;
    if (isJpegMetadataMarker(m)) {
      if (m == 0xE1 && !orientationKept) {
        if (auto kept = orientationSegment(in.mid(i + 2, size - 2))) {
          out.append(*kept);
          orientationKept = true;
        }
      }
    } else {
      out.append('\xFF').append(char(m)).append(in.constData() + i, end - i);
    }
    i = end;
    if (m == 0xDA) {
      // Start of scan: the coded data runs to the next marker, which the
      // loop then reads like any other (progressive files have several).
      const std::optional<qsizetype> scanEnd = endOfJpegScan(in, i);
      if (!scanEnd) return std::nullopt;
      out.append(in.constData() + i, *scanEnd - i);
      i = *scanEnd;
    }
  }
}

}  // namespace tavrune::image_metadata
