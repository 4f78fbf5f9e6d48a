// Log-evidences of whole blocks: the normalisation, the conditioning on groups that a
// symbol makes absent, the change of prior of partly absent overlap groups, the cache,
// and the mean prior value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "console_capture.h"
#include "engine/base_integrals.h"
#include "engine/contact_address.h"
#include "engine/integral_cache.h"
#include "normal_density.h"
#include "numeric/program_stop.h"
#include "quadrature.h"
#include "symbols/laue_classes.h"

namespace {

constexpr double m = 20.0;
const char* const p21_code = "____h___";     // P 21 - - : h00 with h odd absent
const char* const p21_21_code = "____h_l_";  // P 21 - 21: also 00l with l odd

EngineRun engine(IntegrationMethod method = IntegrationMethod::sampling) {
  EngineRun run;
  run.mean_prior = m;
  run.tol = 0.02;
  run.max_monte_iteration = 500000;
  run.integration = method;
  return run;
}

constexpr IntegrationMethod both_methods[] = {IntegrationMethod::sampling, IntegrationMethod::orthant};

// Within four of the integral's reported errors of the brute-force value, and the
// rounding of the quadrature where an orthant integral reports an error of 0.
double allowed_deviation(double relative_error_percent) { return 4.0 * relative_error_percent / 100.0 + 1e-9; }

bool same_stream_position(const NormalGenerator& a, const NormalGenerator& b) {
  return a.uniform.ix1 == b.uniform.ix1 && a.uniform.ix2 == b.uniform.ix2 && a.uniform.ix3 == b.uniform.ix3 &&
         std::memcmp(a.uniform.table, b.uniform.table, sizeof a.uniform.table) == 0 &&
         a.has_spare == b.has_spare && a.spare == b.spare;
}

// The stored normalisation of a block of n groups against its full covariance:
// (n/2)·ln(2π) + ½·ln det C.
long double normalisation(int n, const std::vector<double>& C) {
  const long double zero[3] = {0, 0, 0};
  const std::vector<double> origin(n, 0.0);
  return -log_normal_density(n, zero, origin, C);  // ln N(0; 0, C) = −(n/2)·ln(2π) − ½·ln det C
}

TEST(ReducedIntegral, ConditionsOnTheAbsentGroup) {
  // Three correlated groups; under P 21 - - the third, 1 0 0, is absent. The stored
  // value must be ln ∫_{I1,I2 >= 0} p(I1)·p(I2)·N(b; (I1, I2, 0), C) + normalisation.
  const std::vector<double> C = {16, 5, -3, 5, 9, 2, -3, 2, 4};
  const std::vector<double> b = {45, 12, 3};
  long double lo[2] = {0, 0}, hi[2] = {90, 40};
  auto log_f = [&](const long double* x) {
    const long double point[3] = {x[0], x[1], 0.0L};
    const std::vector<double> obs = b;
    // N(b; I, C) = N(I; b, C)
    return log_normal_density(3, point, obs, C) - x[0] / m - x[1] / m - 2 * std::log((long double)m);
  };
  const long double expected = log_integral_box(log_f, 2, lo, hi, 600) + normalisation(3, C);
  for (IntegrationMethod method : both_methods) {
    BlockRecords records;
    append_block(records, C, b, {{2, 0, 0, {}}, {0, 1, 1, {}}, {1, 0, 0, {}}});
    EngineRun run = engine(method);
    evaluate_base_integral(run, records, 1);
    evaluate_symbol_integral(run, records, 1, p21_code);
    const SymbolIntegral& s = records.symbol[1];
    ASSERT_EQ(s.any_absent, 1);
    ASSERT_EQ(s.n_present, 2);
    EXPECT_NEAR(s.log_evidence, expected, allowed_deviation(s.relative_error)) << s.method;
  }
}

TEST(ReducedIntegral, EveryGroupAbsentGivesTheGaussianTermAlone) {
  const std::vector<double> C = {4, 1, 0.5, 1, 9, -2, 0.5, -2, 16};
  const std::vector<double> b = {3, -2, 7};
  BlockRecords records;
  append_block(records, C, b, {{1, 0, 0, {}}, {3, 0, 0, {}}, {5, 0, 0, {}}});
  EngineRun run = engine();
  const NormalGenerator before = run.random;
  evaluate_symbol_integral(run, records, 1, p21_code);
  const SymbolIntegral& s = records.symbol[1];
  EXPECT_EQ(s.n_present, 0);
  // −½·bᵀPb: the evidence ratio of "all three are zero" against the peak likelihood.
  const long double x[3] = {0, 0, 0};
  const long double expected = log_normal_density(3, x, b, C) + normalisation(3, C);
  EXPECT_NEAR(s.log_evidence, expected, 1e-10);
  EXPECT_TRUE(same_stream_position(before, run.random)) << "nothing is sampled";
}

// Group 1 is 3 0 0 overlapping exactly with 0 3 0, group 2 is 1 1 1; under P 21 - -
// only 0 3 0 of the first group is allowed.
class OverlapPairUnderP21 : public testing::Test {
 protected:
  const std::vector<double> C = {25, 8, 8, 16};
  const std::vector<double> b = {60, 25};
  BlockRecords records;
  EngineRun run = engine();
  void SetUp() override {
    append_block(records, C, b, {{3, 0, 0, {{0, 3, 0}}}, {1, 1, 1, {}}});
    evaluate_base_integral(run, records, 1);
    evaluate_symbol_integral(run, records, 1, p21_code);
  }
};

TEST_F(OverlapPairUnderP21, PartlyAbsentGroupLosesAMemberOfItsPrior) {
  // The prior of group 1 changes from a gamma of shape 2 to an exponential.
  const SymbolIntegral& s = records.symbol[1];
  ASSERT_EQ(s.n_present, 2);
  EXPECT_EQ(s.allowed_count[1], 1);
  EXPECT_EQ(s.further_allowed[1], 0);
  long double lo[2] = {0, 0}, hi[2] = {130, 80};
  auto log_f = [&](const long double* x) {
    return log_normal_density(2, x, b, C) - x[0] / m - x[1] / m - 2 * std::log((long double)m);
  };
  const long double expected = log_integral_box(log_f, 2, lo, hi, 600) + normalisation(2, C);
  EXPECT_NEAR(s.log_evidence, expected, allowed_deviation(s.relative_error));
  // The same through the orthant integral.
  BlockRecords orthant_records;
  append_block(orthant_records, C, b, {{3, 0, 0, {{0, 3, 0}}}, {1, 1, 1, {}}});
  EngineRun orthant = engine(IntegrationMethod::orthant);
  evaluate_base_integral(orthant, orthant_records, 1);
  evaluate_symbol_integral(orthant, orthant_records, 1, p21_code);
  const SymbolIntegral& o = orthant_records.symbol[1];
  EXPECT_EQ(std::string(o.method), "orthant");
  EXPECT_NEAR(o.log_evidence, expected, allowed_deviation(o.relative_error));
}

TEST(SymbolIntegral, OrthantIntegralThatMissesItsAccuracyIsCountedAndTakesTheBlockOut) {
  // Three groups far above zero: the base integral is exact. Under P 21 - - the two
  // left are conditioned on 1 0 0 being 0 and fall some 40 deviations below zero; with
  // a goal of 1e-13 and 1000 points that integral misses.
  const std::vector<double> C = {25, 15, 0, 15, 25, 15, 0, 15, 25};
  const std::vector<double> b = {50, 400, 60};
  for (IntegrationMethod method : both_methods) {
    BlockRecords records;
    append_block(records, C, b, {{1, 2, 3, {}}, {1, 0, 0, {}}, {2, 3, 1, {}}});
    EngineRun run = engine(method);
    run.tol = 1e-12;
    run.max_monte_iteration = 1000;
    records.base[1].relative_error = 0.0;  // as the exact orthant integral reports
    evaluate_symbol_integral(run, records, 1, p21_code);
    ASSERT_EQ(records.symbol[1].n_present, 2);
    if (method == IntegrationMethod::orthant) {
      EXPECT_GT(records.symbol[1].relative_error, 1e-10);
      EXPECT_EQ(records.base[1].inaccurate_symbol_integrals, 1);
      EXPECT_FALSE(block_takes_part(records.base[1], required_accuracy(run)));
      // The same pattern again comes from the cache and is not counted twice.
      evaluate_symbol_integral(run, records, 1, p21_code);
      EXPECT_EQ(records.base[1].inaccurate_symbol_integrals, 1);
    } else {
      // The sampler's integrals under a symbol are not judged.
      EXPECT_EQ(records.base[1].inaccurate_symbol_integrals, 0);
      EXPECT_TRUE(block_takes_part(records.base[1], required_accuracy(run)));
    }
  }
}

TEST_F(OverlapPairUnderP21, SecondSymbolWithTheSameAbsencesDrawsNoSamples) {
  const double first = records.symbol[1].log_evidence;
  ASSERT_EQ(records.cache[1].stored, 1);
  const NormalGenerator before = run.random;
  records.symbol[1].log_evidence = 0.0;
  evaluate_symbol_integral(run, records, 1, p21_21_code);  // no 00l reflection in the block
  EXPECT_EQ(records.symbol[1].log_evidence, first);
  EXPECT_TRUE(same_stream_position(before, run.random));
  EXPECT_EQ(records.cache[1].stored, 1);
}

TEST(SymbolIntegral, BlockWithoutAbsencesOrBeyondToleranceIsLeftAlone) {
  const std::vector<double> C = {25, 8, 8, 16};
  BlockRecords records;
  append_block(records, C, {60, 25}, {{2, 0, 0, {}}, {1, 1, 1, {}}});
  append_block(records, C, {60, 25}, {{1, 0, 0, {}}, {1, 1, 1, {}}});
  EngineRun run = engine();
  records.base[2].relative_error = 2.5;  // beyond the 2 percent tolerance
  for (int32_t r : {1, 2}) records.symbol[r].log_evidence = 123.0;
  for (int32_t r : {1, 2}) evaluate_symbol_integral(run, records, r, p21_code);
  EXPECT_EQ(records.symbol[1].any_absent, 0);
  EXPECT_EQ(records.symbol[1].log_evidence, 123.0);
  EXPECT_EQ(records.symbol[2].any_absent, 1);
  EXPECT_EQ(records.symbol[2].log_evidence, 123.0);
}

TEST(BaseIntegral, SingleGroupHasTheClosedFormAndNoError) {
  BlockRecords records;
  append_block(records, {9}, {14}, {{1, 2, 3, {}}});
  EngineRun run = engine();
  records.base[1].relative_error = 77.0;
  evaluate_base_integral(run, records, 1);
  long double lo = 0, hi = 60;
  const std::vector<double> b = {14}, C = {9};
  auto log_f = [&](long double I) {
    const long double x[1] = {I};
    return log_normal_density(1, x, b, C) - I / m - std::log((long double)m);
  };
  EXPECT_NEAR(records.base[1].log_evidence, log_integral(log_f, lo, hi) + normalisation(1, C), 1e-6);
  EXPECT_EQ(records.base[1].relative_error, 0.0);
}

TEST(MeanPriorValue, IsolatedAllowedSinglesWhenThereAreFive) {
  const LaueClassTable& orthorhombic = select_laue_class('o');  // last row F d d d
  BlockRecords records;
  const int allowed[5][3] = {{2, 2, 0}, {1, 1, 1}, {3, 1, 1}, {2, 2, 2}, {4, 0, 0}};
  for (int i = 0; i < 5; ++i)
    append_block(records, {4}, {10.0 * (i + 1)}, {{allowed[i][0], allowed[i][1], allowed[i][2], {}}});
  append_block(records, {4}, {1000}, {{1, 0, 0, {}}});                 // absent under F d d d
  append_block(records, {4}, {500}, {{2, 2, 0, {{0, 2, 2}}}});         // an overlap group
  append_block(records, {4, 1, 1, 4}, {-5, 700}, {{1, 1, 1, {}}, {2, 2, 2, {}}});  // a block of two
  EXPECT_DOUBLE_EQ(mean_prior_value(records, orthorhombic), 30.0);

  // With four such singles the mean of every intensity of every block is used,
  // negative ones included.
  BlockRecords fewer;
  for (int i = 0; i < 4; ++i)
    append_block(fewer, {4}, {10.0 * (i + 1)}, {{allowed[i][0], allowed[i][1], allowed[i][2], {}}});
  append_block(fewer, {4, 1, 1, 4}, {-5, 700}, {{1, 1, 1, {}}, {2, 2, 2, {}}});
  EXPECT_DOUBLE_EQ(mean_prior_value(fewer, orthorhombic), (10 + 20 + 30 + 40 - 5 + 700) / 6.0);

  BlockRecords none;
  EXPECT_EQ(mean_prior_value(none, orthorhombic), 0.0);
}

TEST(MeanPriorValue, TrigonalAndHexagonalTogetherTakeSinglesAllowedInBothClasses) {
  // Five general reflections of an R lattice (-h+k+l divisible by 3), 1 0 0, which the
  // R centring forbids and "P -  c  c  " allows, and 1 1 3, which "R -  -  c  " allows
  // and "P -  c  c  " forbids (h h l with l odd).
  BlockRecords records;
  const int general[5][3] = {{1, 2, -1}, {2, 1, 1}, {1, 3, 1}, {3, 1, 2}, {2, 3, 2}};
  for (int i = 0; i < 5; ++i)
    append_block(records, {4}, {10.0 * (i + 1)}, {{general[i][0], general[i][1], general[i][2], {}}});
  append_block(records, {4}, {1000}, {{1, 0, 0, {}}});
  append_block(records, {4}, {500}, {{1, 1, 3, {}}});
  EXPECT_DOUBLE_EQ(mean_prior_value(records, select_laue_class('x')), 30.0);
  EXPECT_DOUBLE_EQ(mean_prior_value(records, select_laue_class('h')), (150 + 1000) / 6.0);
  EXPECT_DOUBLE_EQ(mean_prior_value(records, select_laue_class('r')), (150 + 500) / 6.0);
}

TEST(IntegralCache, KeysMustMatchInEveryGroup) {
  BlockRecords records;
  append_block(records, {4, 1, 1, 4}, {5, 7}, {{1, 1, 1, {}}, {2, 2, 2, {}}});
  append_block(records, {4, 1, 1, 4}, {5, 7}, {{1, 1, 1, {}}, {2, 2, 2, {}}});
  IVector key = ivector(2);
  key[1] = 2;
  key[2] = 1;
  store_integral(records.cache[1], key, -3.5);
  EXPECT_EQ(lookup_integral(records.cache[1], key), -3.5);
  EXPECT_EQ(lookup_integral(records.cache[2], key), 0.0) << "one block's cache never answers for another";
  key[1] = 1;
  EXPECT_EQ(lookup_integral(records.cache[1], key), 0.0);
  for (int i = 2; i <= cache_capacity; ++i) store_integral(records.cache[1], key, i);
  const std::string stars(55, '*');
  EXPECT_STDOUT_STOP(store_integral(records.cache[1], key, 1.0),
                     "\n\n" + stars + "\nExtreme situation has occurred in function store_integral()\n" +
                         "Please contact the author of this program: " + maintainer_contact + "\nThank you\n" + stars +
                         "\n\n");
}

}  // namespace
