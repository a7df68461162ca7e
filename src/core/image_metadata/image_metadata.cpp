#include "core/image_metadata/image_metadata.h"

namespace tavrune {

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

quint8 byteAt(const QByteArray& b, qsizetype i) { return static_cast<quint8>(b.at(i)); }

quint32 bigEndian32(const QByteArray& b, qsizetype i) {
  return (quint32(byteAt(b, i)) << 24) | (quint32(byteAt(b, i + 1)) << 16) | (quint32(byteAt(b, i + 2)) << 8) |
         quint32(byteAt(b, i + 3));
}

bool isJpeg(const QByteArray& b) { return b.size() >= 4 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8; }

bool isPng(const QByteArray& b) { return b.size() >= 9 && b.startsWith(QByteArray::fromRawData(kPngSignature, 8)); }

QByteArray stripPng(const QByteArray& in) {
  const qsizetype n = in.size();
  QByteArray out;
  out.reserve(n);
  out.append(in.constData(), 8);
  qsizetype pos = 8;
  while (pos + 8 <= n) {
    // 64-bit arithmetic: a hostile length near 2^32 must not wrap around.
    const qint64 end = qint64(pos) + qint64(bigEndian32(in, pos)) + 12;
    if (end > n) break;
    const QByteArray type = in.mid(pos + 4, 4);
    const bool drop = type == "eXIf" || type == "tEXt" || type == "iTXt" || type == "zTXt";
    if (!drop) out.append(in.constData() + pos, end - pos);
    if (type == "IEND") return out;
    pos = end;
  }
  out.append(in.constData() + pos, n - pos);
  return out;
}

QByteArray stripJpeg(const QByteArray& in) {
  const qsizetype n = in.size();
  QByteArray out;
  out.reserve(n);
  out.append('\xFF').append('\xD8');
  qsizetype i = 2;
  while (i + 3 < n) {
    if (byteAt(in, i) != 0xFF) break;
    const quint8 m = byteAt(in, i + 1);
    if (m == 0xDA) break;  // start of scan: the rest is entropy-coded data
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
      out.append('\xFF').append(char(m));
      i += 2;
      continue;
    }
    const qsizetype size = qsizetype(byteAt(in, i + 2)) * 256 + byteAt(in, i + 3);
    if (size < 2) break;
    const qsizetype end = i + 2 + size;
    if (end > n) break;
    const bool drop = m == 0xE1 || m == 0xED || m == 0xFE;
    if (!drop) out.append(in.constData() + i, end - i);
    i = end;
  }
  out.append(in.constData() + i, n - i);
  return out;
}

}  // namespace

QByteArray stripImageMetadata(const QByteArray& bytes) {
  if (isJpeg(bytes)) return stripJpeg(bytes);
  if (isPng(bytes)) return stripPng(bytes);
  return bytes;
}

}  // namespace tavrune
