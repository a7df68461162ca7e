/*
 * Encodes UTF-8 bytes with libqrencode and copies the modules out, so the library's own memory is
 * freed before returning.
 */
#include "features/home/settings/domain/qr_matrix.h"

#include <qrencode.h>

#include <memory>

namespace tavrune {

std::optional<QrMatrix> encodeQr(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const QByteArray utf8 = text.toUtf8();
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_M),
      &QRcode_free);
  if (!code) return std::nullopt;
  QrMatrix m;
  m.size = code->width;
  m.dark.resize(m.size * m.size);
  // Bit 0 is the module's colour; the higher bits describe its role.
  for (int i = 0; i < m.size * m.size; ++i) m.dark[i] = (code->data[i] & 1) != 0;
  return m;
}

}  // namespace tavrune
