#include "gsas/gsas_programs.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/program_stop.h"
#include "support/files.h"
#include "support/fortran_output.h"
#include "support/programs.h"
#include "support/text.h"

namespace {

// The exit status of a GSAS program tells nothing (a failed run shows as a listing
// without its header), but a program that cannot be started at all points to a wrong
// GSAS directory, which is worth saying.
void run_gsas_program(const std::string& gsas_dir, const char* program, const std::string& experiment_name,
                      const std::string& standard_input) {
  ProgramInvocation command;
  command.program = trim_blanks(gsas_dir) + program;
  command.arguments.push_back(trim_blanks(experiment_name));
  command.standard_input = standard_input;
  if (run_program(command) == -1) print_free_line("Could not run ", command.program);
}

void write_response_file(const std::vector<std::string>& answers) {
  OutputFile file = open_output_file(response_file, "");
  for (const std::string& answer : answers) write_text_line(file, answer);
  close_output_file(file);
}

// The answers are fed on standard input; an existing .LST waits in the keep file
// while the program writes a new one, and afterwards comes back. The status of that
// last move is shown: 0 when it succeeded, 1 when it did not.
void run_listing_program(const std::string& gsas_dir, const std::string& experiment_name, const char* program,
                         const std::vector<std::string>& answers, const char* listing) {
  write_response_file(answers);
  const std::string lst = trim_blanks(experiment_name) + ".LST";
  move_file(lst, kept_listing);
  run_gsas_program(gsas_dir, program, experiment_name, response_file);
  delete_file(listing);
  move_file(lst, listing);
  const int32_t status = move_file(kept_listing, lst) ? 0 : 1;
  print_free_line(status);
}

}  // namespace

void require_gsas_programs(const std::string& gsas_dir) {
  const std::string directory = trim_blanks(gsas_dir);
  const char* const hint = "name the folder of the GSAS programs on the command line: vantrel_gsas GSAS_DIRECTORY";
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    print_stop_line("The GSAS directory ", directory, " does not exist or is no folder;");
    print_stop_line(hint);
    stop_program(1);
  }
  std::string missing;
  for (const char* program : {"hstdmp", "reflist"})
    if (!is_executable_file(directory + program)) missing += missing.empty() ? program : std::string(" and ") + program;
  if (missing.empty()) return;
  print_stop_line("The GSAS directory ", directory, " holds no program ", missing, " that can be run;");
  print_stop_line(hint);
  stop_program(1);
}

ScratchFiles::ScratchFiles(const std::string& experiment_name) : listing(trim_blanks(experiment_name) + ".LST") {}

ScratchFiles::~ScratchFiles() {
  std::error_code error;
  if (std::filesystem::exists(kept_listing, error) && !std::filesystem::exists(listing, error))
    move_file(kept_listing, listing);
  for (const char* scratch : {response_file, kept_listing, histogram_listing, reflection_listing}) delete_file(scratch);
}

std::string histogram_file_suffix(int32_t histogram_number) {
  if (histogram_number <= 9) return ".P0" + integer_notation(histogram_number, 1);
  return ".P" + integer_notation(histogram_number, 2);
}

void prepare_histogram_file(const std::string& gsas_dir, const std::string& experiment_name,
                            int32_t histogram_number) {
  if (file_exists(experiment_name, histogram_file_suffix(histogram_number))) return;
  run_gsas_program(gsas_dir, "powpref", experiment_name, "");
  run_gsas_program(gsas_dir, "genles", experiment_name, "");
}

void run_histogram_dump(const std::string& gsas_dir, const std::string& experiment_name, int32_t histogram_number) {
  run_listing_program(gsas_dir, experiment_name, "hstdmp",
                      {"L", free_format_line(histogram_number), free_format_line(0)}, histogram_listing);
}

void run_reflection_list(const std::string& gsas_dir, const std::string& experiment_name, int32_t histogram_number) {
  run_listing_program(gsas_dir, experiment_name, "reflist",
                      {free_format_line(histogram_number), "M", free_format_line(0)}, reflection_listing);
}
