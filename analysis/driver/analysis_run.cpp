#include "driver/analysis_run.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "report/output_files.h"
#include "report/probability_table.h"
#include "report/ranked_symbols.h"
#include "report/result_file.h"
#include "input/reflection_data.h"
#include "input/run_parameters.h"
#include "report/symbols_file.h"
#include "engine/base_integrals.h"
#include "numeric/program_stop.h"
#include "common/progress_line.h"
#include "symbols/laue_classes.h"

namespace {

// The exponential prior of the true intensities needs a positive mean; without one the
// evidence has no meaning, and the run stops before anything is integrated.
void require_positive_mean_prior(double m, int32_t nbase) {
  // Infinity passes m > 0 and is caught by isfinite, while NaN already fails the comparison. With
  // no base integral there is no mean to judge, so the run goes on.
  if (nbase == 0 || (m > 0.0 && std::isfinite(m))) return;
  std::printf("\n\n***********************************************************\n\n");
  std::printf("ERROR IN INPUT FILE:\n");
  std::printf("  The mean prior value calculated from the intensities is %f.\n", m);
  std::printf("  The prior of the true intensities needs a positive mean, so\n");
  std::printf("  no evidence can be calculated from these data.\n\n");
  std::printf("***********************************************************\n\n");
  stop_program();
}

// The integrals left out: base integrals that missed the accuracy of the run and, with
// the orthant method, the integrals under the symbols that missed it (each takes its
// block out of the scores).
void print_diagnosis(const EngineRun& run, const BlockRecords& records) {
  const long ignored = count_ignored_integrals(run, records);
  std::printf("\n----------------------------------------------------------\n");
  std::printf("Diagnosis of calculation : \n\n");
  std::printf("The mean prior value was calculated to = %f\n\n", run.mean_prior);
  std::printf("The total number of base integrals calculated was = %ld,\n", static_cast<long>(records.nbase()));
  std::printf("where %ld of these have a relative error bigger than %g percent\n", ignored, run.tol * 100.0);
  std::printf("and these %ld integrals are ignored.\n", ignored);
  std::printf("----------------------------------------------------------\n\n");
  std::printf("\n** Probability table is saved in table.asc **");
  std::printf("\n**********************************************************\n");
}

}  // namespace

void run_analysis(IntegrationMethod integration) {
  const RunParameters params = read_run_parameters();
  BlockRecords records;
  get_data(params, records);
  const LaueClassTable& table = chosen_laue_class(params);

  EngineRun run;
  run.tol = params.tol;
  run.max_monte_iteration = params.max_monte_iteration;
  run.integration = integration;
  run.mean_prior = mean_prior_value(records, table);
  require_positive_mean_prior(run.mean_prior, records.nbase());

  std::printf("\n**********************************************************\n");
  std::printf("Vantrel Version 2006\n\n");
  std::printf("Please wait while base integrals are calculated....");
  std::fflush(stdout);
  // On a terminal the count of base integrals follows the open line above.
  begin_progress(progress_drawing_interval);
  for (int32_t r = 1; r <= records.nbase(); ++r) {
    show_progress(" %ld of %ld", static_cast<long>(r - 1), static_cast<long>(records.nbase()));
    evaluate_base_integral(run, records, r);
  }
  end_progress();
  std::printf(" Thank-you\nPlease wait while remaining integrals are calculated\n");
  std::fflush(stdout);

  // The three files from the finished scores, each complete before any takes its name;
  // symbols.asc and result.json show the same ranked list, gathered once.
  const ProbabilityTable scores = sum_symbol_scores(run, records, table);
  const std::vector<RankedSymbol> ranked = ranked_symbols(table, scores, records, required_accuracy(run));
  replace_files({{"table.asc", probability_table_text(scores)},
                 {"symbols.asc", symbols_file_text(table, ranked, params.data_file_kind)},
                 {"result.json", result_file_text(params, run, records, table, ranked)}});
  print_diagnosis(run, records);
}
