#include "core/image_metadata/image_metadata_formats.h"

namespace tavrune::image_metadata {

namespace {

// Brands of the HEIF family (HEIC pictures and sequences, and the generic
// image brands they are also filed under).
bool isHeifBrand(const QByteArray& brand) {
  static const char* const kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1"};
  for (const char* b : kBrands) {
    if (brand == b) return true;
  }
  return false;
}

}  // namespace

bool looksLikeHeicOrTiff(const QByteArray& b) {
  if (b.startsWith(QByteArray("II*\0", 4)) || b.startsWith(QByteArray("MM\0*", 4))) return true;
  if (b.size() < 12 || b.mid(4, 4) != "ftyp") return false;
  const auto boxSize = [&b] {
    qint64 s = 0;
    for (int k = 0; k < 4; ++k) s = (s << 8) | static_cast<quint8>(b.at(k));
    return s;
  }();
  if (isHeifBrand(b.mid(8, 4))) return true;
  // Compatible brands follow the major brand and its version.
  const qint64 end = qMin<qint64>(boxSize, b.size());
  for (qint64 at = 16; at + 4 <= end; at += 4) {
    if (isHeifBrand(b.mid(at, 4))) return true;
  }
  return false;
}

}  // namespace tavrune::image_metadata
