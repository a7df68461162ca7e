#include "features/chat/chat/presentation/views/row_placement.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace tavrune;

namespace {

// Checks every row's top and the row found at each height against a running
// sum of `heights`.
void expectPlacedAsSummed(const RowPlacement& placement, const std::vector<int>& heights) {
  ASSERT_EQ(placement.count(), static_cast<int>(heights.size()));
  int top = 0;
  for (int row = 0; row < static_cast<int>(heights.size()); ++row) {
    ASSERT_EQ(placement.top(row), top) << "row " << row;
    ASSERT_EQ(placement.height(row), heights[row]);
    for (int y = top; y < top + heights[row]; ++y) ASSERT_EQ(placement.rowAt(y), row) << "y " << y;
    top += heights[row];
  }
  EXPECT_EQ(placement.total(), top);
  EXPECT_EQ(placement.top(placement.count()), top);
  EXPECT_EQ(placement.rowAt(-1), -1);
  EXPECT_EQ(placement.rowAt(top), -1) << "past the last row";
}

}  // namespace

// Sizes of lists round the tree's powers of two, rows of no height among
// them, then heights changed one row at a time, as rows take real sizes.
TEST(RowPlacementTest, PlacesRowsAsARunningSumDoesThroughChanges) {
  std::mt19937 random(7);
  for (const int count : {0, 1, 2, 3, 7, 8, 9, 16, 31, 33, 100}) {
    SCOPED_TRACE(count);
    std::vector<int> heights(count);
    for (int& h : heights) h = random() % 5 == 0 ? 0 : 1 + static_cast<int>(random() % 60);
    RowPlacement placement;
    placement.reset(heights);
    expectPlacedAsSummed(placement, heights);
    for (int change = 0; change < 3 * count; ++change) {
      const int row = static_cast<int>(random() % count);
      heights[row] = change % 7 == 0 ? 0 : 1 + static_cast<int>(random() % 200);
      placement.setHeight(row, heights[row]);
    }
    expectPlacedAsSummed(placement, heights);
  }
}
