#pragma once
// Benchmark inputs of the analysis: orthorhombic powder patterns (space group P b c a)
// of any size, with the weight matrix of their least-squares intensity fit, written in
// the weight form (.hkl_weight) as the front end writes it.
//
// The cell grows with the requested number of reflections and the resolution improves
// in step, so that the number of reflections per peak width, and with it the sizes of
// the correlated blocks, stay those of a 300-reflection pattern at 0.25 percent
// resolution: a larger dataset has more blocks of the same kind, and its cost shows
// how the run grows with the number of blocks.

#include <cstdint>
#include <string>

struct BenchDataset {
  int reflections = 0;
  int groups = 0;      // runs of exactly overlapping reflections, one intensity each
  double resolution = 0.0;  // full width at half maximum over time of flight
};

// Writes about `reflections` reflections to path; the same seed gives the same file.
// With copies > 1 the pattern is written that many times in a row, group numbers
// running on and no correlation reaching from one copy into the next, so that the
// file holds the same blocks that many times. width_factor widens the peaks beyond
// those of the 300-reflection pattern, so that more of them overlap and the blocks
// grow (peaks closer than 0.3 of their widened width then share one intensity, which
// keeps the weight matrix well conditioned). The real-sized block set of the
// benchmarks is 1700 reflections at a width factor of 2.2 (seed 2006): 332 blocks, the
// largest of 52 groups, half the groups with further members.
BenchDataset write_orthorhombic_dataset(const std::string& path, int reflections, uint64_t seed, int copies = 1,
                                        double width_factor = 1.0);

// Writes parameter_input.asc and advanced.asc into directory for the data file
// data_name (a name inside that directory), Laue class o, sigma_multiply 1,
// correlation_cutoff 40, and the given iteration limit and TOL in percent.
void write_run_parameters(const std::string& directory, const std::string& data_name, int32_t max_monte_iteration,
                          double tol_percent);
