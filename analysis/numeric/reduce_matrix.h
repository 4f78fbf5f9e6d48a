#pragma once
// Restricting a square matrix and a vector to a subset of their indices, as a block of
// correlated groups is restricted to the groups present under a symbol.

#include "numeric/arrays.h"

// Removes in place, for each index i of 1..size whose keep[i] is 0, row and column i of
// matrix and entry i of vector, keeping the order of the rest. The size left must equal
// expected_size, or the program stops with "Error in reduce_matrix_to_vector\n".
void reduce_matrix_to_vector(int size, int expected_size, DMatrix& matrix, DVector& vector, const IVector& keep);
