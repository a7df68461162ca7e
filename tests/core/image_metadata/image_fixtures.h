#pragma once

#include <QByteArray>
#include <QtEndian>

// Small hand-built JPEG and PNG files for the metadata stripper. They are
// structurally valid (markers, lengths, chunk layout); the codec data is
// filler, since the stripper never decodes.
namespace tavrune::testing::fixtures {

inline QByteArray be16(int v) {
  QByteArray b(2, '\0');
  qToBigEndian<quint16>(quint16(v), b.data());
  return b;
}

inline QByteArray be32(quint32 v) {
  QByteArray b(4, '\0');
  qToBigEndian<quint32>(v, b.data());
  return b;
}

// A JPEG segment: FF, marker, 16-bit length (including itself), payload.
inline QByteArray segment(quint8 marker, const QByteArray& payload) {
  return QByteArray("\xFF") + char(marker) + be16(int(payload.size()) + 2) + payload;
}

// APP1 with an EXIF block whose GPS IFD holds a latitude.
inline QByteArray exifWithGps() {
  QByteArray tiff = QByteArray("MM\x00\x2A", 4) + be32(8);
  tiff += be16(1) + be16(0x8825) + be16(4) + be32(1) + be32(26) + be32(0);  // IFD0 -> GPS IFD
  tiff += be16(1) + be16(0x0002) + be16(5) + be32(3) + be32(44) + be32(0);  // GPSLatitude
  tiff += be32(41) + be32(1) + be32(24) + be32(1) + be32(3000) + be32(100);
  return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

inline QByteArray xmp() {
  return segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
                           "<x:xmpmeta><exif:GPSLatitude>41,1.24N</exif:GPSLatitude></x:xmpmeta>");
}

inline QByteArray iptc() { return segment(0xED, QByteArray("Photoshop 3.0\0", 14) + "8BIM\x04\x04 city=Ankara"); }
inline QByteArray jfif() { return segment(0xE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14)); }
inline QByteArray icc() { return segment(0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(40, 'p')); }
inline QByteArray comment() { return segment(0xFE, "shot by alice on her phone"); }
inline QByteArray dqt() { return segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x10')); }
inline QByteArray sof0() { return segment(0xC0, QByteArray("\x08\x00\x10\x00\x10\x01\x01\x11\x00", 9)); }
inline QByteArray dht() { return segment(0xC4, QByteArray(1, '\0') + QByteArray(16, '\x01') + QByteArray(16, 'h')); }
inline QByteArray adobe() { return segment(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\x01", 12)); }

// SOS and entropy-coded data with byte stuffing (FF 00 standing for an FF
// that happens to precede E1) and a restart marker, then EOI.
inline QByteArray scanAndEnd() {
  return segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6)) +
         QByteArray("\x12\xFF\x00\x34\xFF\xD0\x56\xFF\x00\xE1\x00\x02\x78", 13) + QByteArray("\xFF\xD9", 2);
}

inline QByteArray eoi() { return QByteArray("\xFF\xD9", 2); }

// An EXIF block that holds only an orientation, in either byte order.
inline QByteArray exifOrientationBlock(quint16 orientation, bool bigEndian) {
  const auto u16 = [bigEndian](int v) {
    QByteArray b(2, '\0');
    if (bigEndian) qToBigEndian<quint16>(quint16(v), b.data());
    else qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
  };
  const auto u32 = [bigEndian](quint32 v) {
    QByteArray b(4, '\0');
    if (bigEndian) qToBigEndian<quint32>(v, b.data());
    else qToLittleEndian<quint32>(v, b.data());
    return b;
  };
  QByteArray tiff = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(8);
  tiff += u16(2);
  tiff += u16(0x010F) + u16(2) + u32(4) + QByteArray("Cam", 4);  // Make, inline
  tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
  tiff += u32(0);
  return tiff;
}

inline QByteArray exifApp1(const QByteArray& tiff) { return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff); }

inline QByteArray soi() { return QByteArray("\xFF\xD8", 2); }

// A PNG chunk: length, type, data, a CRC placeholder (never checked).
inline QByteArray chunk(const char* type, const QByteArray& data, quint32 crc = 0xC0FFEE01) {
  return be32(quint32(data.size())) + QByteArray(type, 4) + data + be32(crc);
}

inline QByteArray pngSignature() { return QByteArray("\x89PNG\r\n\x1a\n", 8); }
inline QByteArray ihdr() { return chunk("IHDR", be32(1) + be32(1) + QByteArray("\x08\x02\x00\x00\x00", 5), 0x907753DE); }
inline QByteArray idat() { return chunk("IDAT", QByteArray("\x78\x9C\x63\xF8\x0F\x00\x01\x01\x01\x00", 10), 0x1B5E3A7A); }
inline QByteArray iend() { return chunk("IEND", {}, 0xAE426082); }

inline QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian<quint32>(v, b.data());
  return b;
}

// A RIFF chunk of a WebP file, padded to an even size.
inline QByteArray webpChunk(const char* fourCc, const QByteArray& data) {
  QByteArray c = QByteArray(fourCc, 4) + le32(quint32(data.size())) + data;
  if (data.size() % 2 == 1) c.append('\0');
  return c;
}

inline QByteArray webpFile(const QByteArray& chunks) { return "RIFF" + le32(quint32(chunks.size() + 4)) + "WEBP" + chunks; }

// The extended header: flags (0x08 EXIF, 0x04 XMP, 0x20 ICC, 0x10 alpha),
// then the canvas size less one, 24 bits each.
inline QByteArray vp8x(quint8 flags, int width, int height) {
  QByteArray d(10, '\0');
  d[0] = char(flags);
  for (int k = 0; k < 3; ++k) {
    d[4 + k] = char(((width - 1) >> (8 * k)) & 0xFF);
    d[7 + k] = char(((height - 1) >> (8 * k)) & 0xFF);
  }
  return webpChunk("VP8X", d);
}

}  // namespace tavrune::testing::fixtures
