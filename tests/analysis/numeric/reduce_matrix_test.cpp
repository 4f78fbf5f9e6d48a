// Restricting a block to the groups a symbol leaves present.

#include "numeric/reduce_matrix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "console_capture.h"
#include "numeric/program_stop.h"
#include "one_based_values.h"

namespace {

struct Block {
  explicit Block(int n) : n(n), matrix(dmatrix(n, n)), vector(dvector(n)), keep(ivector(n)) {
    // Element (i, j) is 10·i + j, entry i of the vector is i: what moves where is visible.
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) matrix[i][j] = 10.0 * i + j;
      vector[i] = i;
      keep[i] = 1;
    }
  }
  int n;
  DMatrix matrix;
  DVector vector;
  IVector keep;
};

TEST(ReduceMatrix, RemovesTheRowsColumnsAndEntriesNotKeptInOrder) {
  struct Case {
    std::vector<int> keep;
    std::vector<int> kept;  // original indices that remain, in order
  };
  const Case cases[] = {
      {{1, 0, 1, 2, 0}, {1, 3, 4}},  // a keep flag above 1 (two allowed members) keeps too
      {{0, 0, 0, 0, 1}, {5}},
      {{1, 1, 1, 1, 1}, {1, 2, 3, 4, 5}},
      {{0, 1, 1, 1, 0}, {2, 3, 4}},
      {{0, 0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    Block block(5);
    block.keep = one_based<OneBased>(c.keep);
    const int size = static_cast<int>(c.kept.size());
    reduce_matrix_to_vector(5, size, block.matrix, block.vector, block.keep);
    for (int i = 1; i <= size; ++i) {
      const int oi = c.kept[static_cast<size_t>(i - 1)];
      EXPECT_EQ(block.vector[i], oi);
      for (int j = 1; j <= size; ++j) EXPECT_EQ(block.matrix[i][j], 10.0 * oi + c.kept[static_cast<size_t>(j - 1)]);
    }
  }
}

TEST(ReduceMatrix, AnotherSizeThanExpectedStops) {
  Block block(3);
  block.keep[2] = 0;
  for (int expected : {1, 3}) {
    EXPECT_STDOUT_STOP(reduce_matrix_to_vector(3, expected, block.matrix, block.vector, block.keep),
                       "Error in reduce_matrix_to_vector\n")
        << expected;
  }
}

}  // namespace
