// Test helper: reads a .hkl_weight file with the analysis program's own reader and
// prints the blocks it formed, so that the front-end tests (which cannot link the
// analysis) can compare them with what the writer meant.
//
//   read_back_blocks <file> <correlation cutoff>
//
// Output: "blocks <nbase>", then per block "block <n>", one line
// "group h k l I <further members> h k l ..." per group (the indices of its first
// reflection, its intensity, then the count and indices of its further members) and n
// lines of the block's weight matrix (the inverse covariance).

#include <cstdio>
#include <cstdlib>

#include "input/analysis_records.h"
#include "input/reflection_data.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: read_back_blocks <file> <correlation cutoff>\n");
    return 2;
  }
  RunParameters params;
  params.data_file_name = argv[1];
  params.data_file_kind = DataFileKind::weight_form;
  params.sigma_multiply = 1.0;
  params.correlation_cutoff = std::atof(argv[2]);
  BlockRecords records;
  const int32_t nbase = get_data(params, records);
  std::printf("blocks %d\n", nbase);
  for (int32_t b = 1; b <= nbase; ++b) {
    const BaseIntegral& block = records.base[b];
    std::printf("block %d\n", block.n);
    for (int32_t i = 1; i <= block.n; ++i) {
      std::printf("group %d %d %d %.17g %d", block.h[i], block.k[i], block.l[i], block.intensity[i],
                  block.member_count[i]);
      for (int32_t m = 1; m <= block.member_count[i]; ++m)
        std::printf(" %d %d %d", block.member_h[i][m], block.member_k[i][m], block.member_l[i][m]);
      std::printf("\n");
    }
    for (int32_t i = 1; i <= block.n; ++i) {
      for (int32_t j = 1; j <= block.n; ++j) std::printf(" %.17g", block.inverse_covariance[i][j]);
      std::printf("\n");
    }
  }
  release_block_records(records);
  return 0;
}
