#include "features/games/connect4/presentation/connect4_board_view.h"

#include "core/app_kernel/l10n.h"
#include "features/games/connect4/domain/c4_board.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kC4MaxWidth = 380;
constexpr int kC4UnboundedCell = 54;
constexpr int kC4Inset = 5;

QColor c4DiscColor(const QString& mark) {
  if (mark == QLatin1String("R")) return QColor(0xFFED4245);
  if (mark == QLatin1String("Y")) return QColor(0xFFFEE75C);
  return QColor(0xFF13245C);
}

}  // namespace

int c4CellSize(std::optional<int> available) {
  if (!available) return kC4UnboundedCell;
  return std::clamp(*available, 0, kC4MaxWidth) / kC4Columns;
}

Connect4BoardView::Connect4BoardView(Connect4BoardPicture picture, QWidget* parent)
    : QWidget(parent), BoardCells(this, kC4Rows, kC4Columns), picture_(std::move(picture)) {
  setObjectName(QStringLiteral("connect4Board"));
  setLayoutDirection(Qt::LeftToRight);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The cells follow the width the body offers.
  if (parent) parent->installEventFilter(this);
}

bool Connect4BoardView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) updateGeometry();
  return QWidget::eventFilter(watched, event);
}

QSize Connect4BoardView::sizeHint() const {
  const int cell = cellSize();
  return QSize(cell * kC4Columns + 2 * kC4Inset, cell * kC4Rows + 2 * kC4Inset);
}

QRect Connect4BoardView::columnRect(int column) const {
  const int cell = cellSize();
  return QRect(kC4Inset + column * cell, kC4Inset, cell, cell * kC4Rows);
}

int Connect4BoardView::columnAt(QPoint point) const {
  for (int c = 0; c < kC4Columns; ++c) {
    if (columnRect(c).contains(point)) return c;
  }
  return -1;
}

void Connect4BoardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF1B3A8C));
  p.drawRoundedRect(QRectF(rect()), 10, 10);
  const int cell = cellSize();
  for (int c = 0; c < kC4Columns; ++c) {
    const QRect column = columnRect(c);
    if (picture_.playable.contains(c)) {
      p.setBrush(QColor(255, 255, 255, 15));
      p.drawRoundedRect(QRectF(column), 6, 6);
    }
    for (int r = 0; r < kC4Rows; ++r) {
      const int index = r * kC4Columns + c;
      const QString mark = index < picture_.board.size() ? picture_.board.at(index) : QString();
      const qreal inset = cell * 0.12;
      const QRectF hole = QRectF(column.left(), column.top() + r * cell, cell, cell).adjusted(inset, inset, -inset, -inset);
      p.setBrush(c4DiscColor(mark));
      p.setPen(picture_.ring.contains(index) ? QPen(Qt::white, 2.5) : QPen(Qt::NoPen));
      p.drawEllipse(hole);
      p.setPen(Qt::NoPen);
    }
  }
  if (markedCell() >= 0) paintKeyMark(p, cellBox(markedCell()));
}

QRect Connect4BoardView::cellBox(int cell) const {
  const int size = cellSize();
  const QRect column = columnRect(cell % kC4Columns);
  return QRect(column.left(), column.top() + (cell / kC4Columns) * size, size, size);
}

QString Connect4BoardView::cellName(int cell) const {
  const QString mark = cell < picture_.board.size() ? picture_.board.at(cell) : QString();
  QString disc = L10n::t(QStringLiteral("a11y_empty"));
  if (mark == QLatin1String("R")) disc = L10n::t(QStringLiteral("colour_red"));
  if (mark == QLatin1String("Y")) disc = L10n::t(QStringLiteral("colour_yellow"));
  return rowColumnName(cell / kC4Columns, cell % kC4Columns) + QStringLiteral(", ") + disc;
}

bool Connect4BoardView::cellTappable(int cell) const { return picture_.playable.contains(cell % kC4Columns); }

// A hole stands for its column: the disc falls as far as it goes.
void Connect4BoardView::tapCell(int cell) { Q_EMIT columnTapped(cell % kC4Columns); }

void Connect4BoardView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? columnAt(event->position().toPoint()) : -1;
}

void Connect4BoardView::mouseReleaseEvent(QMouseEvent* event) {
  const int column = event->button() == Qt::LeftButton ? columnAt(event->position().toPoint()) : -1;
  const bool tap = column >= 0 && column == pressed_ && picture_.playable.contains(column);
  pressed_ = -1;
  if (tap) Q_EMIT columnTapped(column);
}

}  // namespace tavrune
