#pragma once
// Restricting a block to a subset of its groups.

#include "numeric/arrays.h"

// Removes in place, for each index i of 1..size whose keep[i] is 0, row and column i of
// matrix and entry i of vector, keeping the order of the rest. The size left must equal
// expected_size, or the program ends with "Error in reduce_matrix_to_vector\n".
void reduce_matrix_to_vector(int size, int expected_size, DMatrix matrix, DVector vector, IVector keep);
