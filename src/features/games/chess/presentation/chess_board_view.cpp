#include "features/games/chess/presentation/chess_board_view.h"

#include "features/games/chess/presentation/chess_cell_name.h"

#include "core/app_kernel/l10n.h"
#include "features/games/chess/presentation/chess_piece_painter.h"
#include "shared/drawing/drawn_once.h"
#include "shared/theme/brand.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kChessBoardMin = 200;
constexpr int kChessBoardMax = 440;
constexpr int kChessBoardUnbounded = 360;
constexpr int kChessFrame = 8;
const QColor kChessLight(0xFFEBECD0);
const QColor kChessDark(0xFF6E8A55);
const QColor kChessTarget(0xFF3BD17F);
const QColor kChessWood(0xFF4A2F1B);

}  // namespace

int chessBoardSide(std::optional<int> available) {
  return std::clamp(available.value_or(kChessBoardUnbounded), kChessBoardMin, kChessBoardMax);
}

ChessBoardView::ChessBoardView(ChessBoardPicture picture, QWidget* parent)
    : QWidget(parent), BoardCells(this, 8, 8), picture_(std::move(picture)) {
  setObjectName(QStringLiteral("chessBoard"));
  // Square 0 stays top-left in every language.
  setLayoutDirection(Qt::LeftToRight);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setMinimumSize(kChessBoardMin, kChessBoardMin);
}

void ChessBoardView::setPicture(ChessBoardPicture picture) {
  picture_ = std::move(picture);
  update();
}

QSize ChessBoardView::sizeHint() const { return QSize(kChessBoardUnbounded, kChessBoardUnbounded); }

QRect ChessBoardView::boardRect() const {
  const int side = chessBoardSide(width());
  return QRect((width() - side) / 2, 0, side, side);
}

QRect ChessBoardView::squareRect(int square) const {
  const QRect board = boardRect().adjusted(kChessFrame, kChessFrame, -kChessFrame, -kChessFrame);
  const qreal cell = board.width() / 8.0;
  const int r = square / 8;
  const int c = square % 8;
  return QRectF(board.left() + c * cell, board.top() + r * cell, cell, cell).toAlignedRect();
}

int ChessBoardView::squareAt(QPoint point) const {
  const QRect board = boardRect().adjusted(kChessFrame, kChessFrame, -kChessFrame, -kChessFrame);
  if (!board.contains(point)) return -1;
  const qreal cell = board.width() / 8.0;
  const int c = std::clamp(int((point.x() - board.left()) / cell), 0, 7);
  const int r = std::clamp(int((point.y() - board.top()) / cell), 0, 7);
  return r * 8 + c;
}

void ChessBoardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect frame = boardRect();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRoundedRect(QRectF(frame).translated(0, 3).adjusted(1, 1, -1, -1), 10, 10);
  p.setBrush(kChessWood);
  p.drawRoundedRect(QRectF(frame).adjusted(0, 0, 0, -3), 10, 10);
  for (int s = 0; s < 64; ++s) {
    const QRectF cell = squareRect(s);
    const int r = s / 8;
    const int c = s % 8;
    QColor fill = (r + c) % 2 == 0 ? kChessLight : kChessDark;
    if (s == picture_.selected) {
      fill = kBrand();
      fill.setAlphaF(0.55);
      p.fillRect(cell, (r + c) % 2 == 0 ? kChessLight : kChessDark);
    }
    p.fillRect(cell, fill);
    const bool target = picture_.targets.contains(s);
    const bool last = s == picture_.lastFrom || s == picture_.lastTo;
    if (target || last) {
      p.setPen(QPen(target ? kChessTarget : QColor(255, 255, 255, 97), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(cell.adjusted(1, 1, -1, -1));
      p.setPen(Qt::NoPen);
    }
    const QString piece = s < picture_.board.size() ? picture_.board.at(s) : QString();
    if (!piece.isEmpty()) {
      paintChessPiece(p, cell, piece);
    } else if (target) {
      QColor disc = kChessTarget;
      disc.setAlphaF(0.85);
      p.setBrush(disc);
      const qreal d = cell.width() * 0.3;
      p.drawEllipse(QRectF(cell.center().x() - d / 2, cell.center().y() - d / 2, d, d));
    }
  }
  if (markedCell() >= 0) paintKeyMark(p, squareRect(markedCell()));
}

void ChessBoardView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The side follows the width; a scrolling body then scrolls to the rest.
  const int side = chessBoardSide(width());
  if (minimumHeight() != side) setMinimumHeight(side);
}

QString ChessBoardView::cellName(int square) const {
  return chessCellName(square, square < picture_.board.size() ? picture_.board.at(square) : QString());
}

void ChessBoardView::describeCell(int square, PaintedNode& node) const {
  node.state.selectable = true;
  node.state.selected = square == picture_.selected;
  QStringList notes;
  if (picture_.targets.contains(square)) notes << L10n::t(QStringLiteral("a11y_move_target"));
  if (square == picture_.lastFrom || square == picture_.lastTo) notes << L10n::t(QStringLiteral("a11y_last_move"));
  node.description = notes.join(QStringLiteral(", "));
}

void ChessBoardView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? squareAt(event->position().toPoint()) : -1;
}

void ChessBoardView::mouseReleaseEvent(QMouseEvent* event) {
  const int square = event->button() == Qt::LeftButton ? squareAt(event->position().toPoint()) : -1;
  const bool tap = square >= 0 && square == pressed_;
  pressed_ = -1;
  if (tap) Q_EMIT squareTapped(square);
}

}  // namespace tavrune
