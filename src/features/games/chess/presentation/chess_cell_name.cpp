#include "features/games/chess/presentation/chess_cell_name.h"

#include "core/app_kernel/l10n.h"
#include "features/games/chess/domain/chess_notation.h"

namespace tavrune {

QString chessCellName(int square, const QString& piece) {
  const QChar kind = piece.isEmpty() ? QChar() : piece.at(0).toLower();
  const bool known = !piece.isEmpty() && QStringLiteral("kqrbnp").contains(kind);
  if (!known) return chessSquareName(square) + QStringLiteral(", ") + L10n::t(QStringLiteral("a11y_empty"));
  const QString key = QStringLiteral("a11y_piece_") + (piece.at(0).isUpper() ? QLatin1Char('w') : QLatin1Char('b')) + kind;
  return chessSquareName(square) + QStringLiteral(", ") + L10n::t(key);
}

}  // namespace tavrune
