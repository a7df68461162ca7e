#include "core/image_metadata/image_metadata_formats.h"

namespace tavrune::image_metadata {

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

quint32 pngBigEndian32(const QByteArray& b, qsizetype i) {
  const auto at = [&b](qsizetype k) { return quint32(static_cast<quint8>(b.at(k))); };
  return (at(i) << 24) | (at(i + 1) << 16) | (at(i + 2) << 8) | at(i + 3);
}

bool isPngChunkType(const QByteArray& type) {
  for (const char c : type) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

bool isPngMetadataChunk(const QByteArray& type) {
  return type == "eXIf" || type == "tEXt" || type == "iTXt" || type == "zTXt";
}

}  // namespace

bool looksLikePng(const QByteArray& b) { return b.size() >= 9 && b.startsWith(QByteArray::fromRawData(kPngSignature, 8)); }

std::optional<QByteArray> stripPng(const QByteArray& in) {
  const qsizetype n = in.size();
  QByteArray out;
  out.reserve(n);
  out.append(in.constData(), 8);
  qsizetype pos = 8;
  while (pos + 12 <= n) {
    const quint32 length = pngBigEndian32(in, pos);
    // The format caps a chunk at 2^31 - 1 bytes; 64-bit sums cannot wrap.
    if (length > 0x7FFFFFFFu) return std::nullopt;
    const qint64 end = qint64(pos) + qint64(length) + 12;
    if (end > n) return std::nullopt;
    const QByteArray type = in.mid(pos + 4, 4);
    if (!isPngChunkType(type)) return std::nullopt;
    if (!isPngMetadataChunk(type)) out.append(in.constData() + pos, end - pos);
    if (type == "IEND") return out;  // bytes after the end are dropped
    pos = end;
  }
  // No IEND: the file is cut short or is not what it claims.
  return std::nullopt;
}

}  // namespace tavrune::image_metadata
