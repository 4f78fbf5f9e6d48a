#pragma once
// Helpers of the GSAS-interface tests: GSAS-style cards and listings, and running a
// program as a process; with the shared files, temporary directories and console
// captures of the tests.

#include <string>
#include <vector>

#include "console_capture.h"
#include "test_files.h"

// Lines joined with line ends.
std::string joined_lines(const std::vector<std::string>& lines, const char* line_end = "\n");

// An X-ray experiment file with two histograms, as GSAS writes one (in its columns):
// oxygen and zinc with five form-factor cards each, the cell volume card right after
// zinc's cards, peak shape 2 with 18 terms for histogram 1 (Cu Kα1/Kα2 and the lead
// sulphate profile), 19 terms for histogram 2 (one wavelength, 0.7 Å), and a record of
// histogram 3 that no reader may take.
std::vector<std::string> xray_experiment_cards(int peak_shape_of_histogram_2 = 3, int declared_atom_types = 2);

// A histogram-dump listing as hstdmp writes it: a title, the " RecNo" header, then the
// record number in columns 1-8 and from column 9 the abscissa (ms), the intensity and,
// when given, the text of its standard deviation.
struct DumpPoint {
  int record;
  double abscissa;
  double intensity;
  std::string sigma = "";
};
std::string histogram_dump_listing(const std::vector<DumpPoint>& points);

// A reflection list as reflist writes it: a title, the "  Iref" header, then the
// reflection number in columns 1-6, h, k, l in three columns each, then r1, an
// integer, d and r3.
struct ListedReflection {
  int number;
  int h, k, l;
  double r1;
  int code;
  double d;
  double r3;
};
std::string reflection_list_line(const ListedReflection& r);
std::string reflection_list_listing(const std::vector<ListedReflection>& reflections);

// A run as these tests read it: one console of standard output and standard error.
struct ConsoleRun {
  int exit_status = -1;  // -1 unless the program exited
  std::string output;    // standard output and standard error, in order
};

// Runs the program in the directory with the text as its standard input.
ConsoleRun run_console(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory, const std::string& standard_input);

// The folder of the project's copies of real GSAS experiment files and of the measured
// lead sulphate pattern (tests/data/gsas-examples).
std::string gsas_examples_directory();
