#include "features/games/solo/presentation/solo_ttt_board_view.h"

#include "core/app_kernel/l10n.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tavrune {

SoloTttBoardView::SoloTttBoardView(QWidget* parent) : QWidget(parent), BoardCells(this, 3, 3) {
  setObjectName(QStringLiteral("solo_ttt_board"));
  setLayoutDirection(Qt::LeftToRight);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (parent) parent->installEventFilter(this);
}

void SoloTttBoardView::setBoard(const SoloTttBoard& board) {
  board_ = board;
  update();
}

int SoloTttBoardView::side() const {
  const int offered = parentWidget() ? parentWidget()->width() : kMaxWidth;
  return std::max(0, std::min(offered, kMaxWidth) - kInset);
}

QRect SoloTttBoardView::cellRect(int cell) const {
  const int tile = (side() - 2 * kGap) / 3;
  return QRect((cell % 3) * (tile + kGap), (cell / 3) * (tile + kGap), tile, tile);
}

int SoloTttBoardView::cellAt(QPoint point) const {
  for (int cell = 0; cell < 9; ++cell)
    if (cellRect(cell).contains(point)) return cell;
  return -1;
}

bool SoloTttBoardView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) updateGeometry();
  return QWidget::eventFilter(watched, event);
}

void SoloTttBoardView::paintEvent(QPaintEvent*) {
  const Theme& theme = currentTheme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = theme.text.titleLarge;
  font.setWeight(QFont::ExtraBold);
  font.setPixelSize(std::max(1, side() / 6));
  p.setFont(font);
  for (int cell = 0; cell < 9; ++cell) {
    const QRect tile = cellRect(cell);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.surface);
    p.drawRoundedRect(QRectF(tile), 10, 10);
    const TttMark mark = board_[cell];
    if (mark == TttMark::Free) continue;
    p.setPen(mark == TttMark::User ? theme.brand : QColor(brand::kGold));
    p.drawText(tile, Qt::AlignCenter, mark == TttMark::User ? QStringLiteral("X") : QStringLiteral("O"));
  }
  if (markedCell() >= 0) paintKeyMark(p, cellRect(markedCell()));
}

QString SoloTttBoardView::cellName(int cell) const {
  const TttMark mark = board_[cell];
  const QString what = mark == TttMark::Free   ? L10n::t(QStringLiteral("a11y_empty"))
                       : mark == TttMark::User ? QStringLiteral("X")
                                               : QStringLiteral("O");
  return rowColumnName(cell / 3, cell % 3) + QStringLiteral(", ") + what;
}

void SoloTttBoardView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
}

void SoloTttBoardView::mouseReleaseEvent(QMouseEvent* event) {
  const int cell = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
  const bool tap = cell >= 0 && cell == pressed_;
  pressed_ = -1;
  if (tap) Q_EMIT cellTapped(cell);
}

}  // namespace tavrune
