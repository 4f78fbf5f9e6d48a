/*
 * Turns the program's arguments into a CommandLine record and answers the requests that start no
 * run. read_command_line hands scan_arguments two callbacks, one for a plain argument and one for
 * an option; they fill the record as they go and return an empty string, or the text of what is
 * wrong. The outcome of the scan then decides whether the filled record or only the request and
 * its problem goes back to the caller. answer_command_line passes such a request on together with
 * print_usage.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/laue_classes.h"
#include "support/text.h"

namespace {

// Takes the stream as a parameter because the same text serves a request for help on standard
// output and a usage error on standard error.
void print_usage(std::FILE* out) {
  // The text is written in two parts so that the Laue classes between them come from the table
  // laue_classes and follow any change to it.
  std::fputs(
      "Usage: vantrel_gsas [--variance=MODEL] [--profile=real|gaussian] [GSAS_DIRECTORY]\n"
      "       vantrel_gsas --help | --version\n"
      "\n"
      "Prepares the input of the analysis vantrel from a GSAS refinement, and starts\n"
      "it. Run it in the folder of the GSAS experiment, after a fit that refines every\n"
      "reflection's intensity (Le Bail, Pawley, or the space group without extinction\n"
      "conditions). GSAS_DIRECTORY holds the GSAS programs (default:\n"
      "/usr/local/gsas/exe/).\n"
      "\n"
      "Asks, on standard input: the experiment name NAME (without .EXP), the histogram\n"
      "number, and the letter of the Laue class.\n"
      "Runs: powpref and genles (when the histogram's file, NAME.P01 for histogram 1,\n"
      "is missing), hstdmp and reflist, and reads their listings and the experiment\n"
      "file NAME.EXP. The histogram may be constant-wavelength X-ray (PXC) or\n"
      "neutron (PNC), or time-of-flight neutron (PNT) data, with GSAS profile type\n"
      "1 to 5; any other is refused with the reason.\n"
      "Writes: somename.hkl_weight (the intensities with their weights and\n"
      "correlations), parameter_input.asc and advanced.asc (sigma_multiply 5), then\n"
      "runs vantrel, found beside this program or on the PATH, which writes table.asc.\n"
      "Side files: calculated_pattern.txt, NAME.bragg, for X-ray data NAME.inst and\n"
      "NAME.xray, testout.hkl and testout.bragg; the scratch files get_bragg_tempy.*\n"
      "are removed at the end of a run.\n"
      "\n"
      "Laue classes:\n",
      out);
  // The lines of the menu, without the menu's indentation and trailing blanks.
  for (const LaueClass& c : laue_classes) std::fprintf(out, "  %c - %s\n", c.letter, c.meaning);
  // The defaults named in this text are the member initialisers of CommandLine, and the option
  // spellings are those compared in take_option; a change to either has to be made here too.
  std::fputs(
      "\n"
      "Options:\n"
      "  --variance=listed-sigma\n"
      "                 weigh each point of the histogram by the standard deviation\n"
      "                 its dump lists (the default; a dump that lists none is weighed\n"
      "                 by its scaled counts)\n"
      "  --variance=scaled-count\n"
      "                 weigh each point by its count scaled to a largest count of 100,\n"
      "                 as earlier versions did, to reproduce their runs\n"
      "  --profile=real  model each peak as the histogram's GSAS profile type draws\n"
      "                 it: the pseudo-Voigt with its axial-divergence asymmetry and\n"
      "                 Ka2 line, or the back-to-back exponentials of time of flight\n"
      "                 (the default)\n"
      "  --profile=gaussian\n"
      "                 model each peak as a Gaussian of its full width, as earlier\n"
      "                 versions did, to reproduce their runs byte for byte\n"
      "  -h, --help     this text\n"
      "  --version      the version of vantrel_gsas\n"
      "  --             ends the options: a GSAS_DIRECTORY beginning with \"-\" follows\n"
      "Options and GSAS_DIRECTORY may come in any order; --help and --version answer\n"
      "wherever they stand before \"--\". Any other option, or a second directory, is\n"
      "a wrong command line and starts no run.\n"
      "\n"
      "Exit status: 0 when the analysis wrote table.asc; 1 when a step stopped, or\n"
      "when the analysis failed or could not be started (the diagnostic dumps\n"
      "testout.* are written all the same after it); 2 for a wrong command line.\n"
      "On a terminal, standard error shows how far a long profile step has come.\n"
      "\n"
      "More in README.md of the project, which the Debian package installs as\n"
      "/usr/share/doc/vantrel/README.md.\n",
      out);
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine command;
  // A flag of its own, since an empty gsas_directory cannot tell an empty argument from none at
  // all.
  bool directory_given = false;
  const auto take_plain = [&](const char* argument) {
    if (directory_given) return std::string("one GSAS_DIRECTORY only, not also '") + argument + "'";
    command.gsas_directory = argument;
    directory_given = true;
    return std::string();
  };
  // Both options set a plain field, so of two valid values the one handled later stays. The exact
  // spellings are tested before the prefix: "--profile=real" is accepted, while "--profile=x" or a
  // bare "--profile" reaches the prefix test and gets the message that names the valid values.
  const auto take_option = [&](const char* argument) {
    const std::string option = argument;
    if (option == "--variance=listed-sigma")
      command.variance = PointVariance::listed_sigma;
    else if (option == "--variance=scaled-count")
      command.variance = PointVariance::scaled_count;
    else if (option.rfind("--variance", 0) == 0)
      return "--variance takes listed-sigma or scaled-count, not '" + option + "'";
    else if (option == "--profile=real")
      command.profiles = ProfileModel::real;
    else if (option == "--profile=gaussian")
      command.profiles = ProfileModel::gaussian;
    else if (option.rfind("--profile", 0) == 0)
      return "--profile takes real or gaussian, not '" + option + "'";
    else
      return unknown_option(argument);
    // Spelled as std::string because the lambda deduces a single return type from all its returns;
    // a bare "" would not compile beside them.
    return std::string();
  };
  const CommandRequestText scan = scan_arguments(argc, argv, take_plain, take_option);
  // The callbacks may already have filled part of command when a later argument ends the scan, so
  // a fresh record is returned. Its braces follow the member order of CommandLine, and the last
  // three fields mean nothing without a run.
  if (scan.request != CommandRequest::run) return {scan.request, scan.problem, {}, {}, {}};
  return command;
}

// The value returned is the exit status for the process.
int answer_command_line(const CommandLine& command) {
  return answer_command_request(command.request, command.problem, "vantrel_gsas", print_usage);
}
