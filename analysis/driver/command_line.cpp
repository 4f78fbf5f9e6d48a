/*
 * Turns the arguments into a CommandLine and answers those that ask for something other than a
 * run. The shared scanner walks the arguments and hands options to a callback here, which knows
 * only the integration choice and either records it or returns a message. The resulting request
 * and problem are copied into the command, which the caller inspects before starting a run.
 * Answering passes the same two fields on, together with the usage printer.
 */
#include "driver/command_line.h"

#include <cstdio>
#include <string>

#include "common/laue_classes.h"

namespace {

// The stream is a parameter because the same text serves a help request on standard output and a
// usage error on standard error. The class list is printed from laue_classes between two fixed
// texts, so letters and symbol counts follow that table.
void print_usage(std::FILE* out) {
  std::fputs(
      "Usage: vantrel [--integration=orthant | --integration=sampling]\n"
      "       vantrel --help | --version\n"
      "\n"
      "Scores every extinction symbol of a Laue class by the log-evidence ratio that\n"
      "the reflections the symbol declares absent are absent, from the integrated\n"
      "intensities of a powder refinement and their correlations. A run takes no\n"
      "arguments, only the choice of integration: start it in the folder of its input\n"
      "files.\n"
      "\n"
      "Reads, in the working directory:\n"
      "  parameter_input.asc  line 6: the reflection-intensity file,\n"
      "                       line 9: the letter of the Laue class\n"
      "  advanced.asc         line 8: sigma_multiply, 13: correlation_cutoff\n"
      "                       (percent), 14: max_monte_iteration, 15: TOL (percent)\n"
      "  NAME.hkl             one reflection per line, h k l I sigma group c1 ... cm:\n"
      "                       sigma the standard deviation, cj correlations (percent)\n"
      "  NAME.hkl_weight      the same in weight form, as vantrel_gsas writes it\n"
      "Writes:\n"
      "  table.asc            every symbol of the class with its score, in handbook\n"
      "                       order and ranked; progress and a diagnosis of the\n"
      "                       numerical work go to standard output\n"
      "  symbols.asc          the symbols in ranked order, each with the reflections\n"
      "                       it declares absent that speak most against it and the\n"
      "                       space-group types it stands for\n"
      "\n"
      "Laue classes (line 9 of parameter_input.asc, lower case):\n",
      out);
  // In the order of the front end's menu.
  for (const LaueClass& c : laue_classes)
    std::fprintf(out, "  %c  %-44s %3d symbols\n", c.letter, c.meaning, static_cast<int>(c.symbol_count));
  std::fputs(
      "\n"
      "Options:\n"
      "  -h, --help     this text\n"
      "  --version      the version of vantrel\n"
      "  --integration=orthant\n"
      "                 integrate each block of correlated groups as an orthant\n"
      "                 probability by separation of variables, each integral to a\n"
      "                 tenth of TOL within max_monte_iteration points (the default)\n"
      "  --integration=sampling\n"
      "                 integrate by importance sampling to TOL within\n"
      "                 max_monte_iteration iterations (the method of earlier versions)\n"
      "--help and --version answer wherever they stand; any other argument is a\n"
      "wrong command line and starts no run.\n"
      "\n"
      "Exit status: 0 after a complete run; 1 after an error, which leaves an existing\n"
      "table.asc as it was; 2 for a wrong command line.\n"
      "On a terminal, standard error shows how far the integrals have come.\n"
      "\n"
      "More in README.md of the project, which the Debian package installs as\n"
      "/usr/share/doc/vantrel/README.md.\n",
      out);
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine command;
  // Returns the message for a bad option, or an empty string once the option is taken. It writes
  // into command by reference, so the scan has to finish before command is returned.
  const auto take_option = [&command](const char* option) -> std::string {
    const std::string text = option;
    const std::string prefix = "--integration=";
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the rest of the word.
    if (text.rfind(prefix, 0) != 0) {
      // The bare word lacks the '=' and would otherwise be reported as unknown; this message names
      // the two valid forms instead.
      if (text == "--integration")
        return "--integration needs a method: --integration=orthant or --integration=sampling";
      return unknown_option(option);
    }
    // The comparison is exact and case-sensitive: "--integration=Orthant" is refused, and
    // "--integration=" leaves an empty method that is refused too.
    const std::string method = text.substr(prefix.size());
    if (method == "orthant") {
      command.integration = IntegrationMethod::orthant;
    } else if (method == "sampling") {
      // A plain assignment, so a repeated option overrides the earlier one: orthant followed by
      // sampling runs sampling.
      command.integration = IntegrationMethod::sampling;
    } else {
      return "unknown integration method '" + method + "': choose orthant or sampling";
    }
    return "";
  };
  const CommandRequestText scan = scan_arguments(argc, argv, nullptr, take_option);
  // The integration method is already in command by now, set during the scan; only the request and
  // its problem still need copying.
  command.request = scan.request;
  command.problem = scan.problem;
  return command;
}

int answer_command_line(const CommandLine& command) {
  return answer_command_request(command.request, command.problem, "vantrel", print_usage);
}
