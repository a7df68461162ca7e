/*
 * Rebuilds a WebP file chunk by chunk, dropping XMP and cutting EXIF to an orientation that turns
 * the picture. stripWebp() gathers the kept chunks in one body and notes where the extended header
 * lands in it. That header's flags and the RIFF size are written after the walk, once it is known
 * what was kept.
 */
#include "core/image_metadata/image_metadata_formats.h"

namespace tavrune::image_metadata {

namespace {

quint32 webpLittleEndian32(const QByteArray& b, qsizetype i) {
  const auto at = [&b](qsizetype k) { return quint32(static_cast<quint8>(b.at(k))); };
  return at(i) | (at(i + 1) << 8) | (at(i + 2) << 16) | (at(i + 3) << 24);
}

QByteArray webpLittleEndianBytes(quint32 v) {
  QByteArray b(4, '\0');
  for (int k = 0; k < 4; ++k) b[k] = char((v >> (8 * k)) & 0xFF);
  return b;
}

// Flags of the extended header (VP8X) that announce a metadata chunk.
constexpr quint8 kWebpExifFlag = 0x08;
constexpr quint8 kWebpXmpFlag = 0x04;

QByteArray webpChunk(const QByteArray& fourCc, const QByteArray& data) {
  QByteArray c = fourCc + webpLittleEndianBytes(quint32(data.size())) + data;
  if (data.size() % 2 == 1) c.append('\0');
  return c;
}

}  // namespace

bool looksLikeWebp(const QByteArray& b) {
  return b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WEBP";
}

std::optional<QByteArray> stripWebp(const QByteArray& in) {
  // The RIFF size does not count its own first 8 bytes: a field of 100 ends the container at 108.
  // Reading at 4 relies on looksLikeWebp() having passed.
  const qint64 riffEnd = qint64(webpLittleEndian32(in, 4)) + 8;
  if (riffEnd > in.size() || riffEnd < 12) return std::nullopt;

  QByteArray body;  // the chunks after "WEBP", rebuilt
  qsizetype extendedHeaderAt = -1;
  bool orientationKept = false;
  qint64 pos = 12;
  while (pos < riffEnd) {
    if (pos + 8 > riffEnd) return std::nullopt;
    const QByteArray fourCc = in.mid(pos, 4);
    const qint64 size = webpLittleEndian32(in, pos + 4);
    // Chunks are padded to an even length that the size field leaves out: size 5 at 12 ends at 26.
    // The next check ignores the pad, so a last chunk without one still parses.
    const qint64 end = pos + 8 + size + (size % 2);
    if (pos + 8 + size > riffEnd) return std::nullopt;
    const QByteArray data = in.mid(pos + 8, size);
    if (fourCc == "EXIF") {
      // Some writers put the JPEG "Exif\0\0" header in front of the block.
      const QByteArray tiff = data.startsWith(QByteArray("Exif\0\0", 6)) ? data.mid(6) : data;
      const std::optional<quint16> orientation = exifOrientation(tiff);
      if (orientation && *orientation != 1 && !orientationKept) {
        body.append(webpChunk(fourCc, orientationOnlyExif(*orientation)));
        orientationKept = true;
      }
    } else if (fourCc != "XMP ") {
      if (fourCc == "VP8X") {
        if (size < 10) return std::nullopt;
        extendedHeaderAt = body.size();
      }
      body.append(in.constData() + pos, qMin(end, riffEnd) - pos);
    }
    pos = end;
  }
  if (body.isEmpty()) return std::nullopt;
  if (extendedHeaderAt >= 0) {
    const qsizetype flags = extendedHeaderAt + 8;
    // Both flags are cleared first, so the header does not announce a chunk that was dropped.
    quint8 f = static_cast<quint8>(body.at(flags)) & quint8(~(kWebpExifFlag | kWebpXmpFlag));
    if (orientationKept) f |= kWebpExifFlag;
    body[flags] = char(f);
  }
  // Anything after the RIFF container is dropped with it.
  return QByteArray("RIFF") + webpLittleEndianBytes(quint32(body.size() + 4)) + "WEBP" + body;
}

}  // namespace tavrune::image_metadata
