#pragma once

#include <vector>

namespace tavrune {

// Where each row of a list stands, from the rows' heights, in a Fenwick tree
// of them: a row's top, the row at a height and a new height for one row each
// take logarithmic time, so a few rows of ten thousand taking their real
// heights move the rows below them without the whole list placed again.
class RowPlacement {
 public:
  // Every row placed from its height, top to bottom from 0.
  void reset(std::vector<int> heights);
  int count() const { return static_cast<int>(heights_.size()); }
  int height(int row) const { return heights_[row]; }
  // Gives `row` its new height; the rows below it move by the difference.
  void setHeight(int row, int height);
  // The sum of the heights above `row`; top(count()) is total().
  int top(int row) const;
  int total() const { return total_; }
  // The row whose band [top, top + height) holds `y`; -1 above the first
  // row and below the last.
  int rowAt(int y) const;

 private:
  std::vector<int> heights_;
  // tree_[i] (from 1) holds the sum of the heights of rows (i - lowbit(i), i].
  std::vector<int> tree_;
  int total_ = 0;
  int highBit_ = 0;  // the largest power of two not above count()
};

}  // namespace tavrune
