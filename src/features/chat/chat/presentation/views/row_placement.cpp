#include "features/chat/chat/presentation/views/row_placement.h"

#include <utility>

namespace tavrune {

void RowPlacement::reset(std::vector<int> heights) {
  heights_ = std::move(heights);
  const int n = count();
  tree_.assign(n + 1, 0);
  total_ = 0;
  for (int i = 1; i <= n; ++i) {
    tree_[i] += heights_[i - 1];
    total_ += heights_[i - 1];
    // Each sum adds into the one that covers it, so the tree is built in one pass.
    if (const int up = i + (i & -i); up <= n) tree_[up] += tree_[i];
  }
  highBit_ = 1;
  while (highBit_ * 2 <= n) highBit_ *= 2;
  if (n == 0) highBit_ = 0;
}

void RowPlacement::setHeight(int row, int height) {
  const int delta = height - heights_[row];
  if (delta == 0) return;
  heights_[row] = height;
  total_ += delta;
  for (int i = row + 1; i <= count(); i += i & -i) tree_[i] += delta;
}

int RowPlacement::top(int row) const {
  int sum = 0;
  for (int i = row; i > 0; i -= i & -i) sum += tree_[i];
  return sum;
}

int RowPlacement::rowAt(int y) const {
  if (y < 0 || y >= total_) return -1;
  // Down the tree: the most rows whose heights together stay at or below y.
  int row = 0;
  int rest = y;
  for (int step = highBit_; step > 0; step /= 2) {
    const int next = row + step;
    if (next <= count() && tree_[next] <= rest) {
      row = next;
      rest -= tree_[next];
    }
  }
  // Rows of no height stand on the one below them.
  return row < count() ? row : -1;
}

}  // namespace tavrune
