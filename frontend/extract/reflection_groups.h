#pragma once
// Reflections whose peaks coincide. Reflections of one d-spacing that symmetry does not
// make equivalent (h k l and k h l under 4/m, 6/m or m-3) or that the metric alone puts
// together (5 0 0 and 4 3 0 of a tetragonal cell) have one peak position and one width,
// so their profiles are one function: the pattern determines only the sum of their
// intensities. The analysis reads such reflections as one group of exactly overlapping
// reflections with one intensity.
//
// The Gaussian profiles rest on positions and widths alone: whatever the peak (a single
// line, or a Kα1 line with its weaker Kα2 companion), two reflections with equal
// position and width have equal profiles. A real profile has a shape besides
// (support/peak_shape.h) and a second line of its own: its reflections coincide when
// all of it coincides. The front end's shapes are functions of the d-spacing alone, so
// reflections of one d-spacing coincide with either profiles.

#include <cstdint>

#include "extract/extraction_containers.h"
#include "common/one_based.h"

// Two peaks coincide when their positions, and their widths, differ by at most this
// fraction of the smaller width.
//
// Lower bound, the rounding of positions: reflections of equal d-spacing get bit-equal
// positions and widths here (the same single-precision function of the same d), so the
// tolerance only has to absorb the last bits of positions of one d-spacing computed by
// different routes upstream. One single-precision step is at most 1.2e-7 of the
// position, that is at most 1e-4 of the width for peaks no sharper than about 1/800 of
// their position (time-of-flight diffractometers of Δt/t ≥ 1.3e-3).
//
// Upper bound, what a profile fit can resolve: for two Gaussians of width w a distance
// δ apart, the correlation of the weight matrix of their areas is 1 - 2 ln 2 (δ/w)²,
// and the difference of the two intensities has a standard deviation about 1.2 w/δ
// times that of an isolated peak of the same weight: 12,000 times at δ = 1e-4 w. No
// extracted powder intensity is measured that well (the strongest peaks reach
// I/σ ≈ 1000, which resolves pairs from δ ≈ 1e-3 w on), so reflections this close carry
// only their sum. Pairs closer than resolvable but beyond the tolerance stay separate,
// correlated groups, as a pair missed through rounding does: that is always sound.
constexpr double coincidence_tolerance = 1.0e-4;

// Whether the peaks (position_a, fwhm_a) and (position_b, fwhm_b) coincide. Never for
// a width that is not a positive number.
bool peaks_coincide(float position_a, float fwhm_a, float position_b, float fwhm_b);

// Whether the real profiles of kept reflections a and b are one function: their peaks
// coincide, and so do their second lines and their shapes (each number within the
// tolerance, relative to the larger of the two, or both 0).
bool real_profiles_coincide(const ReflectionContainer& reflections, int32_t a, int32_t b);

// The kept reflections cut into groups: runs of consecutive reflections whose profiles
// (those of reflections.profiles) coincide with the profile of the run's first
// reflection. Members are compared with the
// first one, not with each other, so a row of near coincidences cannot drift. The
// reflections ascend in position, so coincident reflections are neighbours.
struct ReflectionGroups {
  int32_t group_count = 0;
  OneBased<int32_t> first_member;  // reflection number of the group's first member
  OneBased<int32_t> member_count;  // 1 for a reflection on its own
};

ReflectionGroups coincident_groups(const ReflectionContainer& reflections);

// The first member of every group as a container of its own, with the band of the
// weight matrix between groups: element m + 1 couples group g with group g + m, however
// many reflections the groups in between hold. Members of a group have one profile, so
// the first stands for them all. data must be the histogram the profiles were sampled
// on. The intensities are the first members' own; the group's is the sum.
ReflectionContainer group_representatives(const ReflectionContainer& reflections, const ReflectionGroups& groups,
                                          const DataContainer& data);
