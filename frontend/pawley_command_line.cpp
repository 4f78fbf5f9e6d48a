/*
 * Turns the arguments into a checked PawleyRequest or into a usage error with its message.
 * scan_arguments works through two callbacks, one for plain arguments and one for options, which
 * share the option still waiting for values and the values gathered so far; when the last one is
 * in, take_values checks and stores them. What depends on several options together, such as the
 * cell against the Laue class, is tested after the scan, so the options may come in any order. The
 * file names enter the request only when every test has passed.
 */
#include "pawley_command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/laue_classes.h"
#include "pawley/cell_reflections.h"
#include "powder/chebyshev_background.h"

namespace {

void print_usage(std::FILE* out) {
  std::fputs(
      "Usage: vantrel_pawley PATTERN INSTRUMENT --cell A B C ALPHA BETA GAMMA --laue LETTER\n"
      "                      [--lattice P|A|B|C|I|F|R] [--range LOW HIGH] [--bank N]\n"
      "                      [--background TERMS] [--cycles N]\n"
      "       vantrel_pawley --help | --version\n"
      "\n"
      "Extracts the intensities of every reflection of a measured powder pattern and\n"
      "their covariance by a whole-pattern fit in which each reflection has a free\n"
      "intensity (a Pawley fit), then runs the analysis vantrel on them. Run it in the\n"
      "folder where the results are to go.\n"
      "\n"
      "  PATTERN     the measured pattern: a GSAS raw file (BANK with CONST, RALF or\n"
      "              TIME_MAP bins; STD, ESD, ALT, FXY or FXYE records) or plain text\n"
      "              (x y [sigma] a line, # comments), x in degrees 2theta or in\n"
      "              microseconds of flight, as the instrument is\n"
      "  INSTRUMENT  its instrument parameter file: GSAS .prm/.iparm/.ins or .instprm;\n"
      "              constant-wavelength X-ray or neutron, or time of flight (GSAS\n"
      "              profile types 1 and 3 to 5)\n"
      "  --cell      the cell from indexing: edges in angstrom, angles in degrees\n"
      "  --laue      the Laue class of the analysis:\n",
      out);
  // Printed from the table itself, so the help follows any change of the classes; this is why the
  // text is in two parts.
  for (const LaueClass& c : laue_classes) std::fprintf(out, "                %c - %s\n", c.letter, c.meaning);
  std::fputs(
      "  --lattice   the centring of the cell (default P); R on hexagonal axes\n"
      "  --range     the part of the pattern to fit, in its own unit (default: all)\n"
      "  --bank      the bank of a pattern file and of the instrument file (default 1)\n"
      "  --background  Chebyshev terms of the background (default 12, 1 to 40)\n"
      "  --cycles    the most cycles of each stage of the fit (default 100)\n"
      "  -h, --help  this text\n"
      "  --version   the version of vantrel_pawley\n"
      "  --          ends the options: file names beginning with \"-\" follow\n"
      "\n"
      "Writes: pawley.hkl (the intensities, their standard deviations and correlations\n"
      "for the analysis), parameter_input.asc and advanced.asc, pawley_fit.txt (the\n"
      "figures of merit, every refined parameter with its standard uncertainty, every\n"
      "reflection), pawley_pattern.txt (x, observed, calculated, background,\n"
      "difference); then vantrel writes table.asc and symbols.asc.\n"
      "\n"
      "Exit status: 0 when the analysis wrote table.asc; 1 when the fit or the analysis\n"
      "failed (the message says what to check); 2 for a wrong command line.\n"
      "On a terminal, standard error shows how far the fit has come.\n"
      "\n"
      "More in README.md of the project, which the Debian package installs as\n"
      "/usr/share/doc/vantrel/README.md.\n",
      out);
}

// The whole text must be a number: "10x" stops before the end and fails, and so does an empty
// text. from_chars ignores the locale, so the decimal sign is always a point, and it accepts "inf"
// and "nan", which the last test turns away. After a failure value may already be changed ("10x"
// leaves 10), so it counts only when the result is true.
bool parse_number(const char* text, double& value) {
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

// As parse_number, for whole numbers from low to high, both included: "3.5" stops at the point and
// fails. A number outside the limits is still stored in value before false is returned, so the
// caller must then give up the run.
bool parse_whole(const char* text, int low, int high, int& value) {
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  return error == std::errc() && stop == end && value >= low && value <= high;
}

// The options that take values, and how many.
struct ValueOption {
  const char* name;
  int count;
};
// Each name here needs its branch in take_values, which tells the options apart by their text, and
// an option read as numbers can have at most the six places of the array there.
constexpr ValueOption value_options[] = {{"--cell", 6},  {"--laue", 1},       {"--lattice", 1}, {"--range", 2},
                                         {"--bank", 1},  {"--background", 1}, {"--cycles", 1}};

// "--range needs 2 values": what an option still waits for.
std::string values_needed(const ValueOption& option) {
  return std::string(option.name) + " needs " + std::to_string(option.count) + " value" + (option.count == 1 ? "" : "s");
}

// Lengths the Laue class makes equal must agree to this fraction, angles it fixes to
// this many degrees: a cell from indexing is given with a few decimals.
constexpr double length_tolerance = 1e-3;
constexpr double angle_tolerance = 0.01;

// What a Laue class asks of the cell: how many lengths after a equal it (1: b, 2: b
// and c), the angles alpha, beta, gamma it fixes (0: free), and that as a text.
struct CellMetric {
  char laue;
  int lengths_equal_to_a;
  // 0 can mark a free angle because no class fixes an angle at 0 and checked_cell refuses a cell
  // angle of 0.
  double angles[3];
  const char* need;
};
constexpr CellMetric cell_metrics[] = {
    {'o', 0, {90, 90, 90}, "alpha = beta = gamma = 90"},
    {'b', 0, {90, 0, 90}, "alpha = gamma = 90 (unique axis b)"},
    {'c', 0, {90, 90, 0}, "alpha = beta = 90 (unique axis c)"},
    {'a', 0, {0, 90, 90}, "beta = gamma = 90 (unique axis a)"},
    {'t', 1, {90, 90, 90}, "a = b and alpha = beta = gamma = 90"},
    {'r', 1, {90, 90, 120}, "a = b, alpha = beta = 90 and gamma = 120 (hexagonal axes)"},
    {'h', 1, {90, 90, 120}, "a = b, alpha = beta = 90 and gamma = 120 (hexagonal axes)"},
    {'x', 1, {90, 90, 120}, "a = b, alpha = beta = 90 and gamma = 120 (hexagonal axes)"},
    {'d', 2, {90, 90, 90}, "a = b = c and alpha = beta = gamma = 90"},
};

// The cell against the metric of the Laue class: "" when it agrees (the equal lengths
// are then set to their mean), else what is wrong.
std::string checked_cell(char laue, std::array<double, 6>& cell) {
  // The ranges are tested first and for every class, so the length tolerance below is always a
  // positive number. The negated form also refuses NaN, for which every comparison is false.
  for (int i = 0; i < 3; ++i)
    if (!(cell[i] > 0.0 && cell[i] <= 1000.0)) return "--cell: the edges a b c must lie above 0 and at most 1000 angstrom";
  for (int i = 3; i < 6; ++i)
    if (!(cell[i] > 0.0 && cell[i] < 180.0)) return "--cell: the angles must lie between 0 and 180 degrees";
  const CellMetric* metric = nullptr;
  for (const CellMetric& m : cell_metrics)
    if (m.laue == laue) metric = &m;
  // A class without a row in cell_metrics puts no condition on the cell, which stays as typed. A
  // new class that does need one must get its row, or its cell passes unchecked.
  if (metric == nullptr) return "";
  const int equal = metric->lengths_equal_to_a;
  bool ok = true;
  // The tolerance is a fraction of a: with a = 5.4310 and b = 5.4312 the difference of 0.0002 is
  // well below 0.005431, and both edges become 5.4311 further down.
  for (int i = 1; i <= equal; ++i) ok = ok && std::fabs(cell[0] - cell[i]) <= length_tolerance * cell[0];
  for (int i = 0; i < 3; ++i)
    ok = ok && (metric->angles[i] == 0 || std::fabs(cell[3 + i] - metric->angles[i]) <= angle_tolerance);
  if (!ok) return std::string("--cell: the Laue class ") + laue + " needs " + metric->need;
  double sum = cell[0];
  for (int i = 1; i <= equal; ++i) sum += cell[i];
  // The sum is complete before any edge is overwritten. With no equal lengths this divides a by 1
  // and leaves it as it was; with one, c is not touched.
  for (int i = 0; i <= equal; ++i) cell[i] = sum / (equal + 1);
  return "";
}

// The centrings the tables of space groups hold for the Laue class.
std::string checked_lattice(char laue, char lattice) {
  const std::string offered = offered_lattices(laue);
  if (offered.find(lattice) != std::string::npos) return "";
  std::string listed;
  // Puts a comma before every letter but the first: "PI" becomes "P, I".
  for (char c : offered) listed += std::string(listed.empty() ? "" : ", ") + c;
  return std::string("--lattice ") + lattice + " is not a centring of the Laue class " + laue + " (it offers " + listed + ")";
}

}  // namespace

PawleyCommand read_pawley_command_line(int argc, const char* const* argv) {
  PawleyCommand command;
  PawleyRequest& run = command.run;
  // Takes the default from the background code in place of the number in PawleyRequest.
  run.background_terms = powder::default_background_terms;
  std::vector<std::string> plain;
  // While this is set, arguments are values of that option and not file names. take_option sets
  // it, and take_values clears it once the last value is in.
  const ValueOption* pending = nullptr;
  std::vector<std::string> values;
  bool cell_given = false;

  // The values of an option once they are all in; "" or the problem.
  const auto take_values = [&]() -> std::string {
    // The name is kept first, since pending is cleared at once and the branches and messages below
    // still need it.
    const std::string name = pending->name;
    pending = nullptr;
    double number[6] = {};
    if (name == "--cell" || name == "--range") {
      for (size_t i = 0; i < values.size(); ++i)
        if (!parse_number(values[i].c_str(), number[i])) return name + " takes numbers, not '" + values[i] + "'";
      if (name == "--cell") {
        for (int i = 0; i < 6; ++i) run.cell[static_cast<size_t>(i)] = number[i];
        cell_given = true;
      } else {
        // Equal limits are refused as well: "--range 20 20" spans nothing.
        if (!(number[1] > number[0])) return "--range LOW HIGH needs HIGH above LOW";
        run.range_given = true;
        run.range_low = number[0];
        run.range_high = number[1];
      }
    } else if (name == "--laue") {
      // The length is tested too, so that a longer word whose first letter happens to be a class
      // is not taken for that class.
      if (values[0].size() != 1 || find_laue_class(values[0][0]) == nullptr)
        return "--laue takes one of the letters of the Laue classes (--help lists them), not '" + values[0] + "'";
      run.laue_class = values[0][0];
    } else if (name == "--lattice") {
      if (values[0].size() != 1 || std::string("PABCIFR").find(values[0][0]) == std::string::npos)
        return "--lattice takes P, A, B, C, I, F or R, not '" + values[0] + "'";
      run.lattice = values[0][0];
    } else if (name == "--bank") {
      if (!parse_whole(values[0].c_str(), 1, 99, run.bank)) return "--bank takes a number from 1 to 99, not '" + values[0] + "'";
    } else if (name == "--background") {
      if (!parse_whole(values[0].c_str(), 1, 40, run.background_terms))
        return "--background takes a number of terms from 1 to 40, not '" + values[0] + "'";
    } else if (name == "--cycles") {
      if (!parse_whole(values[0].c_str(), 1, 10000, run.most_cycles))
        return "--cycles takes a number from 1 to 10000, not '" + values[0] + "'";
    }
    // The next option must start from an empty list, because take_value compares its size with the
    // count. An option given twice passes through here twice, and the later values replace the
    // earlier ones.
    values.clear();
    return "";
  };
  // Needs pending to be set. For "--range 5 20" the 5 is only stored, as 1 is not yet 2, and the
  // 20 sets off take_values; until then the empty text means no problem.
  const auto take_value = [&](const char* argument) {
    values.push_back(argument);
    return static_cast<int>(values.size()) == pending->count ? take_values() : std::string();
  };
  // A waiting option comes before the file names: in "--bank 2 data.raw" the 2 goes to the bank
  // and data.raw is the pattern.
  const auto take_plain = [&](const char* argument) -> std::string {
    if (pending != nullptr) return take_value(argument);
    if (plain.size() == 2) return std::string("unexpected argument '") + argument + "': a run takes PATTERN and INSTRUMENT";
    plain.push_back(argument);
    return "";
  };
  const auto take_option = [&](const char* argument) -> std::string {
    double number = 0.0;
    if (pending != nullptr) {
      // A negative number is a value ("--range -5 20"), any other option a mistake.
      if (parse_number(argument, number)) return take_value(argument);
      return values_needed(*pending) + " before '" + argument + "'";
    }
    // Names must match in full. A match only notes the option; its values come with the calls that
    // follow.
    for (const ValueOption& option : value_options)
      if (std::strcmp(argument, option.name) == 0) {
        pending = &option;
        return "";
      }
    return unknown_option(argument);
  };
  const CommandRequestText scan = scan_arguments(argc, argv, take_plain, take_option);
  command.request = scan.request;
  command.problem = scan.problem;
  // Help, version and a mistake found in the scan return here, before the tests for a complete
  // run, so "--help" alone does not complain of missing files.
  if (scan.request != CommandRequest::run) return command;

  std::string problem;
  // The unfinished option is reported first: with "--cell 5 5" at the end, the message is that
  // --cell needs 6 values, not that the cell is missing.
  if (pending != nullptr)
    problem = values_needed(*pending);
  else if (plain.size() < 2)
    problem = "a run needs the PATTERN and the INSTRUMENT file";
  else if (!cell_given)
    problem = "a run needs the cell: --cell A B C ALPHA BETA GAMMA";
  else if (run.laue_class == 0)
    problem = "a run needs the Laue class: --laue LETTER";
  // Both checks rely on a Laue class and a cell being present, which the chain above has settled.
  // The first problem found is the one reported.
  if (problem.empty()) problem = checked_cell(run.laue_class, run.cell);
  if (problem.empty()) problem = checked_lattice(run.laue_class, run.lattice);
  if (!problem.empty()) {
    command.request = CommandRequest::usage_error;
    command.problem = problem;
    return command;
  }
  // plain holds exactly two names here: take_plain refuses a third, and fewer than two is a
  // problem above.
  run.pattern_file = plain[0];
  run.instrument_file = plain[1];
  return command;
}

int answer_pawley_command_line(const PawleyCommand& command) {
  return answer_command_request(command.request, command.problem, "vantrel_pawley", print_usage);
}
