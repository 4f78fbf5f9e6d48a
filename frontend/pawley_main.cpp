// vantrel_pawley: from a measured powder pattern, its instrument parameter file and a
// cell to the intensities of every reflection with their covariance, by a Pawley fit,
// and the analysis of them. One run goes once through the order of work below; a
// failure prints what to check on standard error and ends the run with status 1. A run
// that reaches its end exits with 0 only when the analysis wrote its table.

#include <cstdio>

#include "common/program_stop.h"
#include "common/progress_line.h"
#include "handoff/analysis_launch.h"
#include "handoff/result_summary.h"
#include "handoff/run_parameter_files.h"
#include "pawley/pawley_extraction.h"
#include "pawley/pawley_files.h"
#include "pawley_command_line.h"
#include "powder/input_error.h"

namespace {

// sigma_multiply of the analysis: the standard deviations of the fit (its normal
// matrix scaled by the reduced χ²) widened by half for the misfit of the peak model at
// the strong peaks, which falls on their weak neighbours more than a uniform scale says.
// On simulated patterns of eight space groups, three radiations, with peak shapes the
// model follows and with anisotropic broadening it does not, the true symbol ranked
// first in 76 or 77 of 84 fits for any value from 1 to 2.5, and fell least far behind
// where it was missed from 1.5 to 2; with 1 the calcium fluoride pattern ranks a wrong
// symbol first (README).
constexpr double sigma_multiply = 1.5;

// A reduced χ² above this says the model misses part of the pattern by far more than
// the counts' errors: where it follows a measured pattern the fits reach 1.7 to 2.4 (the
// lead sulphate and calcium fluoride patterns), and simulated ones about 1. Calcium
// fluoride with 4 background terms reaches 24, and its weak reflections take up the
// background's misfit enough to rank a wrong symbol first; with 6 terms it reaches 4.4
// and ranks right.
constexpr double doubtful_reduced_chi_squared = 10.0;

void print_summary(const PawleyExtraction& e) {
  const powder::FitResult& fit = e.fit;
  std::printf("Pawley fit of %zu points: %zu reflections in %zu intensities, %zu background terms\n",
              fit.weighted_points, e.reflection_count, e.groups.size(), fit.linear.background.size());
  for (const FitStage& s : e.stages) std::printf("  %-10s %3d cycles, Rwp %.3f %%\n", s.name.c_str(), s.cycles, 100.0 * s.rwp);
  std::printf("Rwp %.3f %%, Rp %.3f %%, reduced chi-squared %.4g\n", 100.0 * fit.rwp, 100.0 * fit.rp,
              fit.reduced_chi_squared);
  if (fit.reduced_chi_squared > doubtful_reduced_chi_squared)
    std::printf(" The fit leaves a reduced chi-squared of %.3g, far above what the counting errors allow: the peak "
                "model or the background misses part of the pattern, and the intensities beside the misfit take it "
                "up, so the analysis may favour a wrong symbol. Look at the difference curve of %s; more "
                "background terms (--background) or a narrower --range may help.\n",
                fit.reduced_chi_squared, pawley_pattern_file);
  std::printf("Wrote %s, %s and %s\n", pawley_hkl_file, pawley_fit_file, pawley_pattern_file);
  std::fflush(stdout);
}

int run_pawley(const PawleyCommand& command) {
  PawleyExtraction extraction;
  try {
    extraction = extract_intensities(command.run);
  } catch (const powder::InputError& error) {
    end_progress();
    std::fflush(stdout);
    std::fprintf(stderr, "vantrel_pawley: %s\n", error.what());
    return 1;
  }
  write_pawley_hkl(extraction);
  write_pawley_fit(extraction, command.run);
  write_pawley_pattern(extraction);
  print_summary(extraction);
  write_run_parameter_files(pawley_hkl_file, command.run.laue_class, sigma_multiply);
  const bool table_written = run_analysis();
  if (table_written && command.run.lattice != 'P') {
    // The fit holds none of the reflections the centring forbids, so nothing tells the
    // centrings apart: every primitive symbol ties with its centred one, and the
    // handbook order would put the primitive one first.
    std::printf(" The fit left out the reflections that the %c centring forbids, so the analysis cannot judge the "
                "centring: the symbols of every lattice score as if they had it. Among the symbols of lattice %c:\n",
                command.run.lattice, command.run.lattice);
    print_result_summary(command.run.lattice);
  } else if (table_written) {
    print_result_summary();
  }
  return table_written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const PawleyCommand command = read_pawley_command_line(argc, argv);
  if (command.request != CommandRequest::run) return answer_pawley_command_line(command);
  const int status = exit_status_of([&] { return run_pawley(command); });
  end_progress();
  return status;
}
