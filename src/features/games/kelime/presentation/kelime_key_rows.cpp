#include "features/games/kelime/presentation/kelime_key_rows.h"

#include <QResizeEvent>

#include <algorithm>

namespace tavrune {

KelimeKeyRows::KelimeKeyRows(int gap, QWidget* parent) : QWidget(parent), gap_(gap) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void KelimeKeyRows::setKeys(const QList<QWidget*>& keys) {
  keys_.clear();
  for (QWidget* key : keys) {
    key->setParent(this);
    key->show();
    keys_.append(key);
  }
  updateGeometry();
  place();
}

QList<QList<QWidget*>> KelimeKeyRows::rowsFor(int width) const {
  QList<QWidget*> keys;
  for (const QPointer<QWidget>& key : keys_) {
    if (key) keys.append(key);
  }
  QList<QList<QWidget*>> rows;
  if (keys.isEmpty()) return rows;
  // As many rows as the width needs, at least two; then the keys spread
  // evenly over them so the last row is not a stub.
  const auto fill = [&](int cap) {
    QList<QList<QWidget*>> out;
    int used = 0;
    for (QWidget* key : keys) {
      const int w = key->width();
      if (out.isEmpty() || out.last().size() >= cap || (used > 0 && used + gap_ + w > width)) {
        out.append(QList<QWidget*>());
        used = 0;
      }
      used += (used > 0 ? gap_ : 0) + w;
      out.last().append(key);
    }
    return out;
  };
  const int n = static_cast<int>(keys.size());
  int count = static_cast<int>(fill((n + 1) / 2).size());
  for (;; ++count) {
    rows = fill((n + count - 1) / count);
    if (rows.size() <= count || count >= n) break;
  }
  return rows;
}

int KelimeKeyRows::heightForWidth(int width) const {
  const QList<QList<QWidget*>> rows = rowsFor(width);
  int height = 0;
  for (const QList<QWidget*>& row : rows) {
    int tallest = 0;
    for (QWidget* key : row) tallest = std::max(tallest, key->height());
    height += (height > 0 ? gap_ : 0) + tallest;
  }
  return height;
}

QSize KelimeKeyRows::sizeHint() const {
  // As wide as the two rows it takes where there is room.
  int widest = 0;
  for (const QList<QWidget*>& row : rowsFor(QWIDGETSIZE_MAX)) {
    int w = 0;
    for (QWidget* key : row) w += (w > 0 ? gap_ : 0) + key->width();
    widest = std::max(widest, w);
  }
  return {widest, heightForWidth(widest)};
}

QSize KelimeKeyRows::minimumSizeHint() const {
  int widest = 0;
  for (const QPointer<QWidget>& key : keys_) {
    if (key) widest = std::max(widest, key->width());
  }
  return {widest, heightForWidth(widest)};
}

void KelimeKeyRows::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void KelimeKeyRows::place() {
  const QList<QList<QWidget*>> rows = rowsFor(width());
  int y = 0;
  for (const QList<QWidget*>& row : rows) {
    int rowWidth = 0;
    int tallest = 0;
    for (QWidget* key : row) {
      rowWidth += (rowWidth > 0 ? gap_ : 0) + key->width();
      tallest = std::max(tallest, key->height());
    }
    int x = std::max(0, (width() - rowWidth) / 2);
    for (QWidget* key : row) {
      key->move(x, y + (tallest - key->height()) / 2);
      x += key->width() + gap_;
    }
    y += tallest + gap_;
  }
  // A parent that does not ask the height for its width still gives room.
  const int needed = heightForWidth(width());
  if (minimumHeight() != needed) setMinimumHeight(needed);
}

}  // namespace tavrune
