/*
 * Lays items out in rows that wrap at the available width, each row centred or set at the
 * reading-direction start. arrange does both jobs: it works out the rows and returns the height
 * they need, and moves the items only when apply is true, as setGeometry asks. Measuring and
 * placing thus can't disagree about where rows break.
 */
#include "shared/profile/centered_flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace tavrune {

CenteredFlowLayout::CenteredFlowLayout(int spacing, QWidget* parent, bool centred)
    : QLayout(parent), gap_(spacing), centred_(centred) {
  setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass to delete; takeAt gives null once the list is empty,
// which ends the loop.
CenteredFlowLayout::~CenteredFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void CenteredFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* CenteredFlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

// The size with everything in one row: widths 30 and 40 with a gap of 6 give 76.
QSize CenteredFlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width() + (width ? gap_ : 0);
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

// Rows can shrink to one item each, so the largest single item sets the minimum.
QSize CenteredFlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void CenteredFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int CenteredFlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const bool rtl = parentWidget() && parentWidget()->isRightToLeft();
  int y = area.y();
  // Hidden widgets take no place.
  QList<QLayoutItem*> shown;
  for (QLayoutItem* item : items_) {
    if (!item->isEmpty()) shown.append(item);
  }
  qsizetype i = 0;
  while (i < shown.size()) {
    // Take as many items as fit in this row (at least one).
    qsizetype end = i;
    int rowWidth = 0;
    int rowHeight = 0;
    while (end < shown.size()) {
      const QSize s = shown[end]->sizeHint();
      const int next = rowWidth + (end > i ? gap_ : 0) + s.width();
      // The first item is taken even when too wide, or the outer loop would never advance. In a
      // width of 100 with gap 6, items of 40 and 50 make 96; a third of 30 would make 132 and
      // starts the next row.
      if (end > i && next > area.width()) break;
      rowWidth = next;
      rowHeight = std::max(rowHeight, s.height());
      ++end;
    }
    if (apply) {
      const int slack = std::max(0, area.width() - rowWidth);
      int x = area.x() + (centred_ ? slack / 2 : (rtl ? slack : 0));
      for (qsizetype k = i; k < end; ++k) {
        // x still runs left to right, so right-to-left rows are walked backwards: items 0 to 2 are
        // placed as 2, 1, 0, leaving the first rightmost.
        const qsizetype index = rtl ? end - 1 - (k - i) : k;
        const QSize s = shown[index]->sizeHint();
        shown[index]->setGeometry(QRect(QPoint(x, y + (rowHeight - s.height()) / 2), s));
        x += s.width() + gap_;
      }
    }
    y += rowHeight + gap_;
    i = end;
  }
  // Takes off the gap added after the last row: two rows of 20 with gap 6 advance y by 52 and use
  // 46.
  const int used = shown.isEmpty() ? 0 : y - gap_ - area.y();
  const QMargins m = contentsMargins();
  return used + m.top() + m.bottom();
}

}  // namespace tavrune
