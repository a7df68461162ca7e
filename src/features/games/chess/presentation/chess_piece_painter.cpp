#include "features/games/chess/presentation/chess_piece_painter.h"

#include "shared/drawing/drawn_once.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>

namespace tavrune {

namespace {

// The solid figurines for both colours; Noto Sans Symbols2 draws them as
// text (the pawn also has an emoji form, which a family pick avoids).
QString chessFigurine(const QString& piece) {
  switch (piece.isEmpty() ? char16_t(0) : piece.at(0).toLower().unicode()) {
    case 'k': return QStringLiteral("\u265A");
    case 'q': return QStringLiteral("\u265B");
    case 'r': return QStringLiteral("\u265C");
    case 'b': return QStringLiteral("\u265D");
    case 'n': return QStringLiteral("\u265E");
    case 'p': return QStringLiteral("\u265F");
    default: return QString();
  }
}

// Outlined and shadowed from its glyph's outline, which is costly to build:
// each piece is drawn once per colour, cell size and pixel ratio.
void drawChessPiece(QPainter& p, const QRectF& cell, const QString& glyph, bool white, qreal share) {
  const qreal size = cell.width() * share;
  QFont font(QStringLiteral("Noto Sans Symbols2"));
  font.setPixelSize(qMax(1, qRound(size)));
  QPainterPath path;
  path.addText(0, 0, font, glyph);
  const QRectF bounds = path.boundingRect();
  path.translate(cell.center() - bounds.center());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path.translated(0, size * 0.05), QColor(0, 0, 0, 77));
  QPainterPathStroker stroker;
  stroker.setWidth(std::clamp(cell.width() * 0.05, 1.2, 3.2));
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setCapStyle(Qt::RoundCap);
  p.fillPath(stroker.createStroke(path), white ? QColor(0xFF1B1D24) : QColor(0xFFEDF0F5));
  p.fillPath(path, white ? QColor(0xFFFCFCFD) : QColor(0xFF17181E));
  p.restore();
}

}  // namespace

void paintChessPiece(QPainter& p, const QRectF& cell, const QString& piece, qreal share) {
  const QString glyph = chessFigurine(piece);
  if (glyph.isEmpty()) return;
  const bool white = piece.at(0).isUpper();
  const qreal ratio = paintRatio(p);
  // Twelve pieces at the few sizes a window goes through.
  static DrawnOnce drawn(240);
  const QPixmap picture = drawn.picture(glyph + (white ? QLatin1Char('w') : QLatin1Char('b')) + QString::number(share),
                                        (cell.size() * ratio).toSize(), ratio, [&](QPainter& painter) {
                                          drawChessPiece(painter, QRectF(QPointF(0, 0), cell.size()), glyph, white, share);
                                        });
  p.drawPixmap(cell.topLeft(), picture);
}

}  // namespace tavrune
