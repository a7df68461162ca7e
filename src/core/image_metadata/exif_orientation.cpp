/*
 * Reads the orientation from a TIFF-structured EXIF block and builds a minimal block that holds
 * only that value. The strippers feed what exifOrientation() finds to orientationOnlyExif(), so no
 * other tag is carried over. Reading follows the byte order the header declares, while writing is
 * big-endian whatever the input was.
 */
#include "core/image_metadata/image_metadata_formats.h"

namespace tavrune::image_metadata {

namespace {

constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kShortType = 3;

struct TiffReader {
  const QByteArray& b;
  bool bigEndian;
  bool has(qint64 at, qint64 bytes) const { return at >= 0 && at + bytes <= b.size(); }
  quint32 byteAt(qint64 i) const { return static_cast<quint8>(b.at(i)); }
  quint16 u16(qint64 i) const {
    return bigEndian ? quint16((byteAt(i) << 8) | byteAt(i + 1)) : quint16(byteAt(i) | (byteAt(i + 1) << 8));
  }
  quint32 u32(qint64 i) const {
    return bigEndian ? (byteAt(i) << 24) | (byteAt(i + 1) << 16) | (byteAt(i + 2) << 8) | byteAt(i + 3)
                     : byteAt(i) | (byteAt(i + 1) << 8) | (byteAt(i + 2) << 16) | (byteAt(i + 3) << 24);
  }
};

}  // namespace

std::optional<quint16> exifOrientation(const QByteArray& tiff) {
  if (tiff.size() < 8) return std::nullopt;
  bool bigEndian = false;
  if (tiff.startsWith("MM")) bigEndian = true;
  else if (!tiff.startsWith("II")) return std::nullopt;
  const TiffReader r{tiff, bigEndian};
  if (r.u16(2) != 42) return std::nullopt;
  const qint64 ifd = r.u32(4);
  if (!r.has(ifd, 2)) return std::nullopt;
  const int count = r.u16(ifd);
  for (int k = 0; k < count; ++k) {
    // Entries of 12 bytes follow the two-byte count: with the directory at 8, entry 1 starts at 8
    // + 2 + 12 = 22.
    const qint64 entry = ifd + 2 + qint64(k) * 12;
    if (!r.has(entry, 12)) return std::nullopt;
    if (r.u16(entry) != kOrientationTag) continue;
    if (r.u16(entry + 2) != kShortType || r.u32(entry + 4) != 1) return std::nullopt;
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so a
    // u32 read would misplace it in big-endian files.
    const quint16 value = r.u16(entry + 8);
    if (value < 1 || value > 8) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

QByteArray orientationOnlyExif(quint16 orientation) {
  // Big-endian TIFF header, IFD0 at offset 8 with one SHORT entry, no next IFD.
  QByteArray b("MM\x00\x2A\x00\x00\x00\x08", 8);
  b.append("\x00\x01", 2);
  b.append("\x01\x12\x00\x03\x00\x00\x00\x01", 8);
  b.append(char((orientation >> 8) & 0xFF)).append(char(orientation & 0xFF)).append("\x00\x00", 2);
  b.append("\x00\x00\x00\x00", 4);
  return b;
}

}  // namespace tavrune::image_metadata
