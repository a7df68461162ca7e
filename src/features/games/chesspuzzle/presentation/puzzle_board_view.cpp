#include "features/games/chesspuzzle/presentation/puzzle_board_view.h"

#include "features/games/chess/presentation/chess_cell_name.h"
#include "features/games/chess/presentation/chess_piece_painter.h"
#include "shared/theme/theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tavrune {

int PuzzleBoardView::sideFor(int width) { return std::max(0, std::min(width, kMostWidth) - kInset); }

PuzzleBoardView::PuzzleBoardView(QWidget* parent) : QWidget(parent), BoardCells(this, 8, 8) {
  setObjectName(QStringLiteral("puzzle_board"));
  // a8 stays top-left in every language.
  setLayoutDirection(Qt::LeftToRight);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void PuzzleBoardView::setPosition(const QString& board, int chosen) {
  board_ = board;
  chosen_ = chosen;
  update();
}

QSize PuzzleBoardView::sizeHint() const { return {kMostWidth, sideFor(kMostWidth)}; }

QRect PuzzleBoardView::boardRect() const {
  const int side = std::min(sideFor(width()), height());
  return {(width() - side) / 2, 0, side, side};
}

QRect PuzzleBoardView::cellRect(int cell) const {
  const QRect board = boardRect();
  const double size = board.width() / 8.0;
  const int row = cell / 8;
  const int column = cell % 8;
  const QPoint from(board.left() + qRound(column * size), board.top() + qRound(row * size));
  const QPoint to(board.left() + qRound((column + 1) * size), board.top() + qRound((row + 1) * size));
  return {from, QSize(to.x() - from.x(), to.y() - from.y())};
}

int PuzzleBoardView::cellAt(QPoint point) const {
  const QRect board = boardRect();
  if (board.isEmpty() || !board.contains(point)) return -1;
  const int column = std::clamp((point.x() - board.left()) * 8 / board.width(), 0, 7);
  const int row = std::clamp((point.y() - board.top()) * 8 / board.height(), 0, 7);
  return row * 8 + column;
}

void PuzzleBoardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int cell = 0; cell < 64; ++cell) {
    const QRect rect = cellRect(cell);
    const bool dark = (cell / 8 + cell % 8) % 2 == 1;
    p.fillRect(rect, cell == chosen_ ? currentTheme().brand : QColor::fromRgba(dark ? kDarkCell : kLightCell));
    if (cell < board_.size()) paintChessPiece(p, QRectF(rect), QString(board_.at(cell)), 0.7);
  }
  if (markedCell() >= 0) paintKeyMark(p, cellRect(markedCell()));
}

QString PuzzleBoardView::cellName(int cell) const {
  return chessCellName(cell, cell < board_.size() ? QString(board_.at(cell)) : QString());
}

void PuzzleBoardView::describeCell(int cell, PaintedNode& node) const {
  node.state.selectable = true;
  node.state.selected = cell == chosen_;
}

void PuzzleBoardView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
}

void PuzzleBoardView::mouseReleaseEvent(QMouseEvent* event) {
  const int cell = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
  const bool tap = cell >= 0 && cell == pressed_;
  pressed_ = -1;
  if (tap) Q_EMIT cellTapped(cell);
}

}  // namespace tavrune
