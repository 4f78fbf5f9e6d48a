// The matrix of a block of correlated reflection groups, its positive-definiteness
// test and the records built from it; the size of the blocks at a cutoff, and the
// smallest cutoff that keeps every block within a limit.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "input/reflection_list.h"
#include "numeric/linear_algebra.h"

void fill_block_matrix(const ReflectionList& list, int32_t first, int32_t length, DMatrix& matrix) {
  for (int32_t i = 1; i <= length; ++i) {
    const double s = list.groups[first + i - 1].sigma;
    matrix[i][i] = s * s;
  }
  // Correlations reach m groups down the file; beyond that the groups are independent.
  for (int32_t i = 1; i <= length; ++i) {
    const int32_t gi = first + i - 1;
    for (int32_t j = i + 1; j <= length; ++j) {
      const int32_t gj = first + j - 1;
      double element = 0.0;
      if (j - i <= list.m) element = correlation(list, gi, j - i) * 0.01 * list.groups[gi].sigma * list.groups[gj].sigma;
      matrix[i][j] = element;
      matrix[j][i] = element;
    }
  }
}

BlockDecomposition decompose_block(const ReflectionList& list, int32_t first, int32_t length) {
  DMatrix matrix = dmatrix(length, length);
  BlockDecomposition block{dvector(length), dmatrix(length, length)};
  fill_block_matrix(list, first, length, matrix);
  int rotations = 0;
  jacobi(matrix, length, block.eigenvalues, block.eigenvectors, rotations);
  return block;
}

bool is_positive_definite(const BlockDecomposition& block) {
  bool positive = true;
  for (const double eigenvalue : block.eigenvalues)
    if (eigenvalue <= 0.0) positive = false;
  return positive;
}

void build_base_integral(const ReflectionList& list, DataFileKind kind, int32_t first, int32_t length,
                         const BlockDecomposition& decomposition, BlockRecords& records) {
  const int32_t n = length;
  int32_t member_columns = 0;
  for (int32_t g = first; g < first + n; ++g) member_columns = std::max(member_columns, list.groups[g].further_count);

  BaseIntegral base = allocate_base_integral(n, member_columns);
  fill_block_matrix(list, first, n, base.covariance);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t g = first + i - 1;
    const ReflectionGroup& group = list.groups[g];
    base.intensity[i] = group.intensity;
    base.h[i] = group.first.h;
    base.k[i] = group.first.k;
    base.l[i] = group.first.l;
    base.member_count[i] = group.further_count;
    for (int32_t j = 1; j <= group.further_count; ++j) {
      const MillerIndex& member = further_member(list, g, j);
      base.member_h[i][j] = member.h;
      base.member_k[i][j] = member.k;
      base.member_l[i][j] = member.l;
    }
  }

  invert_from_eigen(decomposition.eigenvalues, decomposition.eigenvectors, base.inverse_covariance,
                    base.log_det_covariance, n);

  // In the weight form the block matrix is the weight matrix, the inverse of the
  // covariance: the two exchange places and the log determinant changes sign.
  if (kind == DataFileKind::weight_form) {
    std::swap(base.covariance, base.inverse_covariance);
    base.log_det_covariance = -base.log_det_covariance;
  }

  records.base.push_back(std::move(base));
  records.symbol.push_back(allocate_symbol_integral(n, member_columns));
  records.cache.push_back(allocate_cache_entry(n));
}

bool linked_to_next(const ReflectionList& list, int32_t first, int32_t length, double cutoff) {
  const int32_t t = first + length;
  for (int32_t r = std::max(first, t - list.m); r <= t - 1; ++r)
    if (std::fabs(correlation(list, r, t - r)) > cutoff) return true;
  return false;
}

int32_t largest_block(const ReflectionList& list, double cutoff, int32_t limit) {
  const int32_t ngroups = static_cast<int32_t>(list.groups.size());
  int32_t largest = 0;
  int32_t first = 1;
  for (int32_t t = 1; t <= ngroups; ++t) {
    if (!linked_to_next(list, first, t - first, cutoff)) first = t;
    largest = std::max(largest, t - first + 1);
    if (largest > limit) return largest;
  }
  return largest;
}

double smallest_sufficient_cutoff(const ReflectionList& list, int32_t limit) {
  std::vector<double> values;
  values.reserve(list.correlations.size());
  for (const double c : list.correlations) values.push_back(std::fabs(c));
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  if (values.empty()) return 0.0;
  // values[high] always suffices: no correlation lies above the largest.
  size_t low = 0, high = values.size() - 1;
  if (largest_block(list, values[low], limit) <= limit) return values[low];
  // Invariant: values[low] does not suffice, values[high] does.
  while (high - low > 1) {
    const size_t middle = low + (high - low) / 2;
    if (largest_block(list, values[middle], limit) <= limit)
      high = middle;
    else
      low = middle;
  }
  return values[high];
}
