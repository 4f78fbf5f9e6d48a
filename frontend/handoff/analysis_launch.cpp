/*
 * Locates the analysis program and runs it to its end. The front end's own directory is tried
 * before the search path, so a copy beside it wins over an installed one.
 */
#include "handoff/analysis_launch.h"

#include <cstdio>
#include <cstdlib>

#include "support/programs.h"
#include "support/fortran_output.h"

namespace {

const char* const analysis_program = "vantrel";

std::string in_directory(const std::string& directory, const char* name) {
  // An empty directory becomes "./vantrel", which gives an empty search-path entry its meaning of
  // the working directory.
  if (directory.empty()) return std::string("./") + name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

std::string find_analysis_program(const std::string& own_directory, const char* search_path) {
  if (!own_directory.empty()) {
    const std::string beside = in_directory(own_directory, analysis_program);
    if (is_executable_file(beside)) return beside;
  }
  if (search_path == nullptr) return std::string();
  const std::string path = search_path;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(':', start);
    // Cuts out one entry: "/a::/b" gives "/a", an empty entry and "/b".
    const std::string entry = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = in_directory(entry, analysis_program);
    if (is_executable_file(candidate)) return candidate;
    // No colon after this entry means it was the last.
    if (end == std::string::npos) return std::string();
    start = end + 1;
  }
}

bool run_analysis() {
  const std::string program = find_analysis_program(own_executable_directory(), std::getenv("PATH"));
  if (program.empty()) {
    print_stop_line("Cannot find the analysis program ", analysis_program);
    return false;
  }
  // A status other than 0 and -1 gives false without a message here.
  const int status = run_program(ProgramInvocation{program, {}, ""});
  // A program that could not be started, or was ended by a signal, said nothing itself.
  if (status == -1) print_stop_line("The analysis program ", program, " did not run to its end");
  return status == 0;
}
