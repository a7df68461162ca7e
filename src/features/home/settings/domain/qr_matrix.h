#pragma once

#include <QString>
#include <QVector>

#include <optional>

namespace tavrune {

// The dark and light modules of one QR symbol, row by row, without the
// quiet zone.
struct QrMatrix {
  int size = 0;
  QVector<bool> dark;

  bool at(int x, int y) const { return dark.at(y * size + x); }
};

// The text as an 8-bit QR symbol with medium error correction; none when
// the text is empty or too long for any symbol.
std::optional<QrMatrix> encodeQr(const QString& text);

}  // namespace tavrune
