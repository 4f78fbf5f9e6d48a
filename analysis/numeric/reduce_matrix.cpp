#include "numeric/reduce_matrix.h"

#include <cstdio>

#include "numeric/program_stop.h"

void reduce_matrix_to_vector(int size, int expected_size, DMatrix& matrix, DVector& vector, const IVector& keep) {
  int current = size;
  // From the last index down, so that the flags of the indices still to come keep
  // pointing at their rows.
  for (int i = size; i >= 1; --i) {
    if (keep[i] != 0) continue;
    for (int r = 1; r <= current; ++r)
      for (int c = i; c < current; ++c) matrix[r][c] = matrix[r][c + 1];
    for (int r = i; r < current; ++r)
      for (int c = 1; c < current; ++c) matrix[r][c] = matrix[r + 1][c];
    for (int e = i; e < current; ++e) vector[e] = vector[e + 1];
    current -= 1;
  }
  if (current != expected_size) {
    std::printf("Error in reduce_matrix_to_vector\n");
    stop_program();
  }
}
