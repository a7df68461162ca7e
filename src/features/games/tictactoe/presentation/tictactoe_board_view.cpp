#include "features/games/tictactoe/presentation/tictactoe_board_view.h"

#include "core/app_kernel/l10n.h"
#include "features/games/tictactoe/domain/ttt_board.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace tavrune {

TictactoeBoardView::TictactoeBoardView(TictactoeBoardPicture picture, QWidget* parent)
    : QWidget(parent), BoardCells(this, 3, 3), picture_(std::move(picture)) {
  setObjectName(QStringLiteral("tictactoeBoard"));
  setLayoutDirection(Qt::LeftToRight);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setMaximumWidth(kMaxSide);
}

void TictactoeBoardView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int side = heightForWidth(width());
  if (minimumHeight() != side) setMinimumHeight(side);
}

QRect TictactoeBoardView::cellRect(int cell) const {
  const int side = heightForWidth(width());
  const qreal step = (side - 2 * kGap) / 3.0;
  const int left = (width() - side) / 2;
  return QRectF(left + (cell % 3) * (step + kGap), (cell / 3) * (step + kGap), step, step).toAlignedRect();
}

int TictactoeBoardView::cellAt(QPoint point) const {
  for (int cell = 0; cell < kTttCells; ++cell) {
    if (cellRect(cell).contains(point)) return cell;
  }
  return -1;
}

void TictactoeBoardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(52);
  font.setBold(true);
  p.setFont(font);
  for (int cell = 0; cell < kTttCells; ++cell) {
    const QRectF box = QRectF(cellRect(cell)).adjusted(1, 1, -1, -1);
    const bool inLine = picture_.line.contains(cell);
    QPen border(inLine ? QColor(0xFF3BD17F) : picture_.playable.contains(cell) ? QColor(0xFF5865F2) : QColor(255, 255, 255, 31),
                inLine ? 2 : 1.5);
    p.setPen(border);
    p.setBrush(inLine ? QColor(0xFF1F3A24) : QColor(0xFF2B2D31));
    p.drawRoundedRect(box, 10, 10);
    const QString mark = cell < picture_.board.size() ? picture_.board.at(cell) : QString();
    if (mark.isEmpty()) continue;
    p.setPen(mark == QLatin1String("X") ? QColor(0xFF3BD17F) : QColor(0xFFFEE75C));
    p.drawText(box, Qt::AlignCenter, mark);
  }
  if (markedCell() >= 0) paintKeyMark(p, cellRect(markedCell()));
}

QString TictactoeBoardView::cellName(int cell) const {
  const QString mark = cell < picture_.board.size() ? picture_.board.at(cell) : QString();
  return rowColumnName(cell / 3, cell % 3) + QStringLiteral(", ") + (mark.isEmpty() ? L10n::t(QStringLiteral("a11y_empty")) : mark);
}

void TictactoeBoardView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
}

void TictactoeBoardView::mouseReleaseEvent(QMouseEvent* event) {
  const int cell = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
  const bool tap = cell >= 0 && cell == pressed_ && picture_.playable.contains(cell);
  pressed_ = -1;
  if (tap) Q_EMIT cellTapped(cell);
}

}  // namespace tavrune
