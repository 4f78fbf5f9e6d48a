#include "input/reflection_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/parameter_files.h"
#include "input/data_file_lines.h"
#include "input/fatal_message.h"
#include "input/reflection_list.h"
#include "numeric/program_stop.h"

namespace {

// Correlations a little beyond ±99 percent come from rounding and are held at ±99, so
// that no block matrix is singular by a rounding error; beyond ±100 they are nonsense.
double checked_correlation(double value, const MillerIndex& reflection) {
  if (value < -100.0001 || value > 100.0001) {
    input_file_error(
        "  Correlation element for reflection %d %d %d\n"
        "  is larger than 100 percent, which is clearly nonsense\n.",
        reflection.h, reflection.k, reflection.l);
  }
  if (value < -99.001) return -99.0;
  if (value > 99.001) return 99.0;
  return value;
}

void store_correlations(ReflectionList& list, int32_t g, const DataLine& record) {
  const MillerIndex& first = list.groups[g].first;
  const size_t start = static_cast<size_t>(g - 1) * static_cast<size_t>(list.m);
  for (int32_t j = 1; j <= list.m; ++j)
    list.correlations[start + static_cast<size_t>(j - 1)] =
        checked_correlation(record.correlations[static_cast<size_t>(j - 1)], first);
}

// The likelihood of a block holds the squares of its intensities (the exponent
// b'C⁻¹b): an intensity whose square is no finite number would make every score of
// the table NaN.
void check_intensities(const ReflectionList& list) {
  for (const ReflectionGroup& group : list.groups) {
    if (!std::isfinite(group.intensity * group.intensity)) {
      input_file_error(
          "  Field 4 of reflection %d %d %d is too large:\n"
          "  its square is beyond the range of numbers\n\n",
          group.first.h, group.first.k, group.first.l);
    }
  }
}

// In the covariance form s is a standard deviation, in the weight form the square root
// of a diagonal weight; either way the covariance grows by sigma_multiply squared.
// The block matrices hold s squared, which must stay a finite number.
void scale_sigmas(ReflectionList& list, const RunParameters& params) {
  const bool weights = params.data_file_kind == DataFileKind::weight_form;
  for (ReflectionGroup& group : list.groups) {
    if (weights)
      group.sigma *= 1.0 / params.sigma_multiply;
    else
      group.sigma *= params.sigma_multiply;
    if (!std::isfinite(group.sigma * group.sigma)) {
      input_file_error(
          "  Field 5 of reflection %d %d %d, scaled by sigma_multiply,\n"
          "  is too large: its square is beyond the range of numbers\n\n",
          group.first.h, group.first.k, group.first.l);
    }
  }
}

// Diagonalising and inverting a block costs the cube of its size, and sampling its
// integral far more: a block beyond this many groups could never be evaluated.
constexpr int32_t max_block_groups = 1000;

// The shortest text that reads back as the value, so that the cutoff the user copies
// into advanced.asc is exactly the one computed and not a rounding just below it.
std::string shortest_text(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Where the cutoff is set and the smallest one that makes every block small enough.
std::string cutoff_advice(const ReflectionList& list, double cutoff) {
  const std::string smallest = shortest_text(smallest_sufficient_cutoff(list, max_block_groups));
  return std::string(advanced_file) + ", line " + std::to_string(correlation_cutoff_line) + ": correlation_cutoff " +
         shortest_text(cutoff) + " makes a block of more than " + std::to_string(max_block_groups) +
         " groups; the smallest correlation_cutoff that keeps every block within " + std::to_string(max_block_groups) +
         " groups is " + smallest + ": write it, or a larger value, at the start of line " +
         std::to_string(correlation_cutoff_line) + " and run vantrel again";
}

void form_blocks(const ReflectionList& list, const RunParameters& params, BlockRecords& records) {
  const int32_t ngroups = static_cast<int32_t>(list.groups.size());
  int32_t first = 1;
  while (first <= ngroups) {
    int32_t length = 1;
    // Only the group right after the block can extend it; a correlation that skips a
    // group does not.
    while (linked_to_next(list, first, length, params.correlation_cutoff)) {
      if (first + length > ngroups) {
        input_file_error(
            "  Please double check your input file, since one or more correlation\n"
            "  matrix elements in the input data file predict correlation to\n"
            "  reflection number %d, which is not present in the input file!\n\n",
            ngroups + 1);
      }
      if (length == max_block_groups) {
        input_file_error_detailed(
            cutoff_advice(list, params.correlation_cutoff),
            "  Reflection groups %d to %d of the input file are linked by\n"
            "  correlations above the correlation cutoff into one block of more\n"
            "  than %d groups, too many to integrate. Please raise correlation_cutoff.\n\n",
            first, first + length, max_block_groups);
      }
      length += 1;
    }
    // A block whose matrix is not positive definite takes no part in the analysis.
    const BlockDecomposition decomposition = decompose_block(list, first, length);
    if (is_positive_definite(decomposition))
      build_base_integral(list, params.data_file_kind, first, length, decomposition, records);
    first += length;
  }
}

}  // namespace

ReflectionList read_reflection_list(const char* name, const DataFileScan& scan, const RunParameters& params) {
  FileHandle file(open_or_die(name, "r"));
  TextLines lines;
  lines.file = file.get();
  ReflectionList list;
  list.m = scan.m;
  list.groups.reserve(scan.ngroups());
  list.members.reserve(static_cast<size_t>(scan.continuations));
  list.correlations.reserve(static_cast<size_t>(scan.ngroups()) * static_cast<size_t>(scan.m));

  std::string line;
  std::vector<std::string_view> fields;
  DataLine record;
  int32_t previous_group = 0;
  for (int32_t number = 1; number <= scan.lines && next_line(lines, line); ++number) {
    split_fields(line, fields);
    parse_data_line(fields, scan.m, number, record);
    const int32_t g = static_cast<int32_t>(list.groups.size());
    if (g > 0 && record.group == previous_group) {
      list.members.push_back({record.h, record.k, record.l});
      list.groups[g].further_count += 1;
      store_correlations(list, g, record);  // a group keeps the correlations of its last line
      continue;
    }
    ReflectionGroup group;
    group.first = {record.h, record.k, record.l};
    group.first_member = list.members.size();
    group.intensity = record.intensity;
    group.sigma = record.sigma;
    list.groups.push_back(group);
    list.correlations.resize(list.correlations.size() + static_cast<size_t>(list.m));
    store_correlations(list, g + 1, record);
    previous_group = record.group;
  }
  file.reset();
  if (list.groups.size() != scan.ngroups()) {
    std::printf("Error in reading %s into the structor data[0] in get_data\n", name);
    stop_program();
  }
  check_intensities(list);
  scale_sigmas(list, params);
  return list;
}

int32_t get_data(const RunParameters& params, BlockRecords& records) {
  const char* name = params.data_file_name.c_str();
  const DataFileScan scan = scan_data_file(name);
  const ReflectionList list = read_reflection_list(name, scan, params);
  form_blocks(list, params, records);
  // A lone group cannot have a negative true intensity; its observed one is taken as 0.
  for (BaseIntegral& base : records.base)
    if (base.n == 1 && base.intensity[1] < 0.0) base.intensity[1] = 0.0;
  return records.nbase();
}

void release_block_records(BlockRecords& records) { records = BlockRecords{}; }
