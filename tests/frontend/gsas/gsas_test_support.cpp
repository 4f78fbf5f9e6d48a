/*
 * Builds in memory the text that tests hand to the GSAS readers, and runs programs as child
 * processes. The cards come back as separate lines, so a test can alter them before joined_lines
 * makes a file of them. The two listing builders return finished text with their headings. Nothing
 * here writes a file or keeps state between calls, so the helpers can be called in any order.
 */
#include "gsas_test_support.h"

#include <cstdio>

#include "process_runner.h"

// The last line gets its line end too, and no lines give an empty string.
std::string joined_lines(const std::vector<std::string>& lines, const char* line_end) {
  std::string text;
  for (const std::string& line : lines) text += line + line_end;
  return text;
}

// The atom count changes only the NATYP card: the two ATYP cards stay, so a test can declare a
// number that disagrees with them. Both arguments are inserted unpadded; a two-digit peak shape
// would push the term count one column right.
std::vector<std::string> xray_experiment_cards(int peak_shape_of_histogram_2, int declared_atom_types) {
  // Neighbouring fields may touch, so spacing must stay exact: 3.048513.2771 on the oxygen card is
  // 3.0485 followed by 13.2771.
  return {
      "     VERSION    6",
      " EXPR  HTYP1  PXC  PXC",
      " EXPR  NATYP    " + std::to_string(declared_atom_types),
      " EXPR  NHST     2",
      " EXPR ATYP 1  ZN          1      1.59      1.39 2.10   23",
      " EXPR ATYP 2  O           3      1.09      0.89 1.40   96",
      " AFAC  O     3.048513.2771 2.2868 5.7011 1.5463  .3239  .867032.9089  .2508 RHF",
      " AFAC  O_    15.999 .5805      .00019",
      " AFAC  O_SIZ      1.09      0.89 1.40   96",
      " AFAC  O_XAB  988.0 590.6 293.1 30.48 17.21",
      " AFAC  O_XAN   .090  .073  .069  .052  .047  .032  .008  .006  .003  .004",
      " AFAC ZN    14.0743 3.2655 7.0318  .2333 5.165210.3163 2.410058.7097 1.3041 RHF",
      " AFAC ZN_     65.37 .5680        1.11",
      " AFAC ZN_SIZ      1.59      1.39 2.10   23",
      " AFAC ZN_XAB  18640 11900  6460  6021  3118",
      " AFAC ZN_XAN  -.684 1.373 -.978 1.021-1.612  .678  .222 1.431  .260  .938",
      "CRS1  CELVOL    47.569      .001",
      "HAP1 1PRCF      2   18    .00500    0NNNYYNYYNNNNNNNNNNNN",
      "HAP1 1PRCF 1   0.200000E+01  -0.200000E+01   0.500000E+01   0.122031E+01",
      "HAP1 1PRCF 2   0.153751E+02   0.000000E+00   0.495499E+01   0.666618E+00",
      "HAP1 1PRCF 3   0.100000E+00   0.200000E+00   0.000000E+00   0.000000E+00",
      "HAP1 1PRCF 4   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00",
      "HAP1 1PRCF 5   0.000000E+00   0.000000E+00",
      "HAP1 2PRCF      " + std::to_string(peak_shape_of_histogram_2) + "   19    .00500",
      "HAP1 2PRCF 1   0.110000E+01   0.120000E+01   0.130000E+01   0.140000E+01",
      "HAP1 2PRCF 2   0.150000E+01   0.160000E+01   0.170000E+01   0.180000E+01",
      "HAP1 2PRCF 3   0.190000E+01   0.200000E+01",  // the last two fields blank: 0
      "HAP1 2PRCF 4   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00",
      "HAP1 2PRCF 5   0.000000E+00   0.000000E+00   0.000000E+00",
      "HST  1 ICONS  1.540500  1.544300       0.0         0       0.5    0",
      "HST  1HSCALE     25.067        Y    0",
      "HST  1BNKPAR    1.2495   151.000      25.0",
      "HST  1 TRNGE  10.00000 159.97501",
      "HST  1BAKGD1   0.119924E+03  -0.143238E+02   0.173883E+02",
      "HST  2 ICONS  0.700000  0.000000       0.0",
      "HST  2HSCALE     .96231",
      "HST  2 TRNGE   5.00000  60.00000",
      "HST  3HSCALE     not read: there are two histograms",
      "ZZZZZZZZZZZZ  Last EXP file record",
  };
}

// Fields end at columns 8, 20, 34 and 44. An empty sigma still prints as ten blanks, so such lines
// end in spaces.
std::string histogram_dump_listing(const std::vector<DumpPoint>& points) {
  std::string text = " Histogram dump of the stand-in\n\n RecNo  TOF(ms)      Intensity\n";
  char line[128];
  for (const DumpPoint& p : points) {
    std::snprintf(line, sizeof line, "%8d%12.6f%14.4f%10s\n", p.record, p.abscissa, p.intensity, p.sigma.c_str());
    text += line;
  }
  return text;
}

// The indices have no separator beyond their width: -10 and -11 print as -10-11. The line end is
// left to the caller.
std::string reflection_list_line(const ListedReflection& r) {
  char line[128];
  std::snprintf(line, sizeof line, "%6d%3d%3d%3d %10.4f %4d %10.6f %12.4f", r.number, r.h, r.k, r.l, r.r1, r.code,
                r.d, r.r3);
  return line;
}

// r1 is printed under the mult heading and r3 under Fsq. No reflections leave the headings alone.
std::string reflection_list_listing(const std::vector<ListedReflection>& reflections) {
  std::string text = " Reflection list of the stand-in\n\n  Iref  h  k  l       mult  code      d-spacing    Fsq\n";
  for (const ListedReflection& r : reflections) text += reflection_list_line(r) + "\n";
  return text;
}

ConsoleRun run_console(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory, const std::string& standard_input) {
  // Merging standard error into the output lets a test check the order of messages across both
  // streams.
  const ProcessResult run = run_process({.program = program,
                                         .arguments = arguments,
                                         .working_directory = directory,
                                         .standard_input = standard_input,
                                         .merge_standard_error = true});
  return {run.exit_status, run.out};
}

// The root is a macro fixed at compile time, so the result does not depend on the working
// directory.
std::string gsas_examples_directory() {
  return std::string(VANTREL_TEST_DATA_DIR) + "/gsas-examples";
}
