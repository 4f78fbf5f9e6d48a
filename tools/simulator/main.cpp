// vantrel_simulate: writes a simulated GSAS refinement (experiment file and the listings
// the stand-in GSAS programs hand out) for a chosen space group: time-of-flight neutron,
// or constant-wavelength lab X-ray, synchrotron X-ray or neutron with profile type 2 or 3.
// With --fit-raw it fits the intensities of a measured constant-wavelength pattern
// instead (by the powder library's whole-pattern fit, the one vantrel_pawley makes)
// and writes the listings of that fit for the real experiment file. With --raw
// it writes a simulated measurement instead of a refinement: the raw pattern (GSAS raw
// and .xye) and the instrument parameter file, as vantrel_pawley reads them.

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "experiment_reader.h"
#include "gsas_output.h"
#include "powder/input_error.h"
#include "powder/pattern_file.h"
#include "raw_fit_output.h"
#include "raw_output.h"
#include "simulation.h"

namespace {
// The text ends in a newline of its own, so it can go straight to stdout for --help and can also
// be appended to an error message. The --raw form lists neither --histogram nor --profile-type:
// the option loop accepts both, but the raw branch uses neither value.
const char* usage =
    "usage: vantrel_simulate --group SYMBOL --out FOLDER --experiment NAME [--seed N]\n"
    "         [--histogram N] [--atoms N] [--dmin D] [--dmax D] [--peak-counts C]\n"
    "         [--background C] [--points-per-fwhm P]\n"
    "         [--radiation tof|lab-xray|synchrotron|cw-neutron] [--profile-type 2|3]\n"
    "       vantrel_simulate --raw --group SYMBOL --out FOLDER --experiment NAME [--seed N]\n"
    "         [--atoms N] [--dmin D] [--dmax D] [--peak-counts C] [--background C]\n"
    "         [--points-per-fwhm P] [--radiation tof|lab-xray|synchrotron|cw-neutron]\n"
    "       vantrel_simulate --fit-raw EXPERIMENT.EXP PATTERN --out FOLDER [--histogram N]\n"
    "         [--background-terms K] [--fixed-asymmetry]\n"
    "       vantrel_simulate --list-groups\n";

// Ends the process with status 1. Being noreturn, it lets callers use it as a guard and carry on
// below with values they know to be good.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "vantrel_simulate: %s\n", message.c_str());
  std::exit(1);
}

double real_value(const std::string& option, const char* text) {
  // strtod leaves end at the first character it did not use: end == text means no number at all
  // (an empty argument, say), and *end != '\0' means trailing text, as in "1.5x".
  char* end = nullptr;
  // strtod sets errno on a range error such as "1e999" but never clears it, so a value left by an
  // earlier call would make a good number look bad.
  errno = 0;
  double value = std::strtod(text, &end);
  // value == value is false only for NaN, which strtod reads from the text "nan" without an error.
  // Refusing it here matters because the range checks in main are written as "too small or too
  // large", and NaN would pass both.
  if (end == text || *end != '\0' || errno != 0 || !(value == value)) fail(option + " needs a number, not \"" + text + "\"");
  return value;
}

// Both bounds are inclusive. Callers cast the result to a narrower or unsigned type, so their
// bounds must fit that type.
long long integer_value(const std::string& option, const char* text, long long low, long long high) {
  char* end = nullptr;
  errno = 0;
  // Base 10 is fixed: "010" is ten, and "0x10" stops at the x and is refused.
  long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < low || value > high)
    fail(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
         text + "\"");
  return value;
}

// An experiment name is used as a file name in the working directory of the front end.
bool plain_name(const std::string& name) {
  if (name.empty() || name.size() > 24) return false;
  // The cast is needed because isalnum is undefined for negative values, which a plain char can
  // hold for bytes above 127. Dots, spaces and path separators are refused, so the name stays a
  // single path component when it is joined to the folder.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}
// --fit-raw: the intensity fit of a measured pattern, written as the listings of
// <experiment>, the experiment file's name without its extension.
int fit_raw(int argc, char** argv) {
  // argv[1] is --fit-raw itself, so the two file names are argv[2] and argv[3] and the options
  // start at index 4.
  if (argc < 4) fail(std::string("--fit-raw needs an experiment file and a raw pattern\n") + usage);
  const std::string experiment_path = argv[2], pattern_path = argv[3];
  std::string folder;
  int histogram = 1;
  RawFitSettings settings;
  for (int i = 4; i < argc; ++i) {
    std::string option = argv[i];
    // This option takes no value, so it must be handled before the check below that another
    // argument follows.
    if (option == "--fixed-asymmetry") {
      settings.refine_axial = false;
      continue;
    }
    if (i + 1 >= argc) fail(option + " needs a value\n" + usage);
    // Steps over the value as well, so the loop's own increment lands on the next option.
    const char* value = argv[++i];
    if (option == "--out") folder = value;
    else if (option == "--histogram") histogram = static_cast<int>(integer_value(option, value, 1, 99));
    else if (option == "--background-terms") settings.background_terms = static_cast<int>(integer_value(option, value, 1, 60));
    else fail("unknown option " + option + "\n" + usage);
  }
  if (folder.empty()) fail(std::string("missing --out\n") + usage);
  // "data/PBSO4.EXP" gives "PBSO4". Only the last extension is dropped, so "a.b.EXP" gives "a.b",
  // which plain_name refuses for its dot.
  const std::string experiment = std::filesystem::path(experiment_path).stem().string();
  if (!plain_name(experiment)) fail("the experiment file's name must be 1 to 24 letters, digits, '_' or '-' before .EXP");
  std::string message;
  std::vector<std::string> records;
  CwHistogramSetup setup;
  PhaseCell phase;
  powder::PowderPattern pattern;
  RawFitResult fit;
  // The order matters: the histogram and the cell are both read from the records loaded first. The
  // chain stops at the first failure, so message is the one from that step.
  if (!read_experiment_records(experiment_path, records, message) ||
      !read_cw_histogram(records, histogram, setup, message) || !read_phase_cell(records, phase, message))
    fail(message);
  // The pattern reader reports bad input by exception, unlike the other steps here, which return
  // false and fill message; the catch brings both to the same exit.
  try {
    pattern = powder::read_pattern_file(pattern_path, powder::Abscissa::two_theta_degrees);
  } catch (const powder::InputError& e) {
    fail(e.what());
  }
  // The fit runs before the folder is created, so input that cannot be fitted leaves nothing on
  // disk.
  if (!fit_raw_pattern(pattern, setup, phase, settings, fit, message)) fail(message);
  std::error_code error;
  // The error_code overload reports failure without throwing, and a folder that already exists is
  // not an error.
  std::filesystem::create_directories(folder, error);
  if (error) fail("cannot create folder " + folder + ": " + error.message());
  if (!write_raw_fit_files(pattern, setup, fit, folder, experiment, histogram, message)) fail(message);
  std::printf("%s: %zu reflections fitted on %zu points, zero %.4f centidegrees, Rp %.4f, Rwp %.4f; %s written to %s\n",
              phase.space_group.c_str(), fit.reflections.size(), fit.two_theta.size(), fit.zero, fit.rp, fit.rwp,
              experiment.c_str(), folder.c_str());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // Recognised only as the first argument, since this mode has its own positional arguments;
  // anywhere later the option loop below refuses it.
  if (argc > 1 && std::string(argv[1]) == "--fit-raw") return fit_raw(argc, argv);
  SimulationSettings settings;
  std::string folder, experiment;
  int histogram = 1;
  int profile_type = 2;
  Radiation radiation = Radiation::tof_neutron;
  bool group_given = false;
  bool raw = false;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--raw") {
      raw = true;
      continue;
    }
    // Acts as soon as it is reached: options before it have already been checked, those after it
    // are not read, and --group and --out are not required.
    if (option == "--list-groups") {
      for (const SimulatedCrystal& crystal : simulated_crystals())
        std::printf("%-12s Laue class letter %c, %3d operators\n", crystal.name, crystal.laue_letter,
                    space_group_of(crystal).operations().order());
      return 0;
    }
    if (option == "--help" || option == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (i + 1 >= argc) fail(option + " needs a value\n" + usage);
    const char* value = argv[++i];
    // The flag records that the option was given, so the check after the loop does not depend on
    // what settings.space_group holds by default.
    if (option == "--group") settings.space_group = value, group_given = true;
    else if (option == "--out") folder = value;
    else if (option == "--experiment") experiment = value;
    else if (option == "--seed") settings.seed = static_cast<uint64_t>(integer_value(option, value, 0, 1LL << 62));
    else if (option == "--histogram") histogram = static_cast<int>(integer_value(option, value, 1, 9));
    else if (option == "--atoms") settings.atom_count = static_cast<int>(integer_value(option, value, 1, 50));
    else if (option == "--dmin") settings.d_min = real_value(option, value);
    else if (option == "--dmax") settings.d_max = real_value(option, value);
    else if (option == "--peak-counts") settings.peak_counts = real_value(option, value);
    else if (option == "--background") settings.background_counts = real_value(option, value);
    else if (option == "--points-per-fwhm") settings.points_per_fwhm = real_value(option, value);
    else if (option == "--radiation") {
      if (!parse_radiation(value, radiation))
        fail(std::string("--radiation is tof, lab-xray, synchrotron or cw-neutron, not \"") + value + "\"");
    } else if (option == "--profile-type")
      profile_type = static_cast<int>(integer_value(option, value, 2, 3));
    else fail("unknown option " + option + "\n" + usage);
  }
  // Checked after the loop, so the options can come in any order.
  if (!group_given || folder.empty() || experiment.empty()) fail(std::string("missing --group, --out or --experiment\n") + usage);
  if (!plain_name(experiment)) fail("the experiment name must be 1 to 24 letters, digits, '_' or '-'");
  if (settings.d_min < 0.3 || settings.d_max > 50.0) fail("the d-range must lie within 0.3 to 50 Å");
  if (settings.peak_counts > 1e9 || settings.background_counts > 1e9) fail("counts above 1e9 are not sensible");
  std::string message;
  if (raw) {
    // The raw simulation gets the radiation directly, time of flight included, and does not go
    // through use_cw_preset.
    settings.radiation = radiation;
    RawSimulation simulation;
    if (!simulate_raw_pattern(settings, simulation, message)) fail(message);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) fail("cannot create folder " + folder + ": " + error.message());
    if (!write_raw_files(simulation, folder, experiment, message)) fail(message);
    std::printf("%s: %zu reflections, %zu points, %s.gsa, %s.xye, %s.prm and %s_truth.txt written to %s\n",
                simulation.crystal->name, simulation.reflections.size(), simulation.abscissa.size(), experiment.c_str(),
                experiment.c_str(), experiment.c_str(), experiment.c_str(), folder.c_str());
    return 0;
  }
  if (radiation != Radiation::tof_neutron) {
    if (!use_cw_preset(settings, radiation, profile_type, message)) fail(message);
  } else if (profile_type != 2) {
    fail("time-of-flight refinements have profile type 2");
  }

  SimulatedRefinement refinement;
  // As in the other modes, the folder is made only once there is a result to write.
  if (!simulate_refinement(settings, refinement, message)) fail(message);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) fail("cannot create folder " + folder + ": " + error.message());
  if (!write_refinement_files(refinement, folder, experiment, histogram, message)) fail(message);
  std::printf("%s: %zu reflections, %zu points, %s written to %s\n", refinement.group->name,
              refinement.reflections.size(), refinement.abscissa.size(), experiment.c_str(), folder.c_str());
  return 0;
}
