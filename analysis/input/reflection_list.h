#pragma once
// The reflection groups of a reflection-intensity file as get_data holds them while it
// cuts them into blocks, and the steps of that work.

#include <cstdint>
#include <vector>

#include "input/analysis_records.h"

struct MillerIndex {
  int32_t h = 0, k = 0, l = 0;
};

// Reflections that overlap exactly and share one intensity: the first line of a run of
// equal group numbers gives h k l, I and s, each further line one further member.
struct ReflectionGroup {
  MillerIndex first;
  int32_t further_count = 0;
  size_t first_member = 0;  // position of its further members in ReflectionList::members
  double intensity = 0.0;
  double sigma = 0.0;       // after scaling by sigma_multiply
};

// Everything read from the file. The further members of all groups lie one after the
// other in file order, and so do the m correlation values of every group, so that
// storage follows what the file holds.
struct ReflectionList {
  int32_t m = 0;
  OneBased<ReflectionGroup> groups;
  std::vector<MillerIndex> members;
  std::vector<double> correlations;
};

// c_j of group g, in percent: the correlation between groups g and g+j.
inline double correlation(const ReflectionList& list, int32_t g, int32_t j) {
  return list.correlations[static_cast<size_t>(g - 1) * static_cast<size_t>(list.m) + static_cast<size_t>(j - 1)];
}

// Further member j (from 1) of group g.
inline const MillerIndex& further_member(const ReflectionList& list, int32_t g, int32_t j) {
  return list.members[list.groups[g].first_member + static_cast<size_t>(j - 1)];
}

// What the first pass learns: lines of data, lines that continue the group before,
// the largest number of further members of one group, and m.
struct DataFileScan {
  int32_t lines = 0;
  int32_t continuations = 0;
  int32_t largest_run = 0;
  int32_t m = 0;
  int32_t ngroups() const { return lines - continuations; }
};

// The first pass over the file: checks every line and counts. Stops the program with
// its message on a file that cannot be read as reflection data.
DataFileScan scan_data_file(const char* name);

// The second pass: the groups with their scaled standard deviations (or weight
// diagonals) and clamped correlations. Stops the program on a correlation beyond
// 100 percent or when the groups differ from what the first pass counted.
ReflectionList read_reflection_list(const char* name, const DataFileScan& scan, const RunParameters& params);

// Whether group t, the one right after the block first..first+length-1, is correlated
// above the cutoff (in absolute value) with a member of the block: the one rule by which
// blocks grow.
bool linked_to_next(const ReflectionList& list, int32_t first, int32_t length, double cutoff);

// The blocks of correlated groups, as form_blocks cuts them: a block grows by the group
// right after it while that group is correlated above the cutoff (in absolute value)
// with one of its members; a correlation that skips a group does not extend it, nor
// does one that reaches past the last group. The size of the largest block at the
// cutoff, counted only up to limit + 1.
int32_t largest_block(const ReflectionList& list, double cutoff, int32_t limit);

// The smallest correlation_cutoff at which no block has more than limit groups.
// Raising the cutoff only removes links, so blocks only split, and the blocks change
// only where the cutoff passes the absolute value of a correlation of the file: the
// answer is one of those values (at it, correlations of exactly that value no longer
// link), found by bisection among them. The largest of them links nothing, so there
// is always an answer; with no correlations at all it is 0.
double smallest_sufficient_cutoff(const ReflectionList& list, int32_t limit);

// The covariance (weight) matrix of groups first..first+length-1, into matrix[1..length][1..length].
void fill_block_matrix(const ReflectionList& list, int32_t first, int32_t length, DMatrix& matrix);

// The eigen-decomposition of the block matrix of groups first..first+length-1 (cyclic
// Jacobi), made once for the test of the block and the inverse of its matrix.
struct BlockDecomposition {
  DVector eigenvalues;   // [1..length], unsorted
  DMatrix eigenvectors;  // columns, [1..length][1..length]
};
BlockDecomposition decompose_block(const ReflectionList& list, int32_t first, int32_t length);

// True unless an eigenvalue of the block matrix is 0 or negative; an eigenvalue that is
// not a number does not count against it.
bool is_positive_definite(const BlockDecomposition& block);

// Appends the BaseIntegral of the block, with its SymbolIntegral and cache entry, as
// record records.nbase() + 1; the inverse and log determinant of its matrix come from
// its decomposition.
void build_base_integral(const ReflectionList& list, DataFileKind kind, int32_t first, int32_t length,
                         const BlockDecomposition& decomposition, BlockRecords& records);
