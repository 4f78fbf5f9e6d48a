/*
 * Prompts on the console and turns the replies into the values the later steps need; input that
 * ends before a reply stops the program, so a caller that gets control back has its answer.
 */
#include "gsas/gsas_dialogue.h"

#include <cstdio>

#include "support/console.h"
#include "powder/fortran_input.h"
#include "support/fortran_output.h"
#include "common/program_stop.h"
#include "support/text.h"

namespace {

const char* const default_gsas_directory = "/usr/local/gsas/exe/";

// The console input ended before the reply came: there is nobody to ask again.
[[noreturn]] void stop_on_end_of_input(const char* wanted) {
  print_stop_line("End of console input: no reply for the ", wanted);
  stop_program(1);
}

}  // namespace

std::string gsas_directory(const std::string& argument) {
  // No check is made for a slash already at the end: "/opt/gsas/" becomes "/opt/gsas//", which
  // names the same directory.
  const std::string directory = without_trailing_blanks(argument);
  return directory.empty() ? default_gsas_directory : directory + "/";
}

std::string ask_experiment_name() {
  print_free_line("Please enter the GSAS filename (no .EXP)");
  std::string reply;
  if (!read_console_line(reply)) stop_on_end_of_input("GSAS filename");
  return reply;
}

int32_t ask_histogram_number() {
  print_free_line("Please enter the histogram required");
  int32_t histogram_number = 2;
  std::string reply;
  for (;;) {
    if (!read_console_line(reply)) stop_on_end_of_input("histogram number");
    FreeFormatCursor cursor = free_format_cursor(reply);
    const size_t first = reply.find_first_not_of(" \t");
    if (first == std::string::npos) continue;  // a blank line: the read goes on
    const FreeRead read = read_free_int(cursor, histogram_number);
    if (read == FreeRead::bad) {
      print_stop_line("Sorry entry is of the wrong type,");
      print_stop_line("please try again");
      stop_program(1);
    }
    // The number comes back unchecked for range, because how many histograms there are is known
    // only from the experiment file; require_powder_histogram tests it.
    return histogram_number;
  }
}
