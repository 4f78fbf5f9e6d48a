/*
 * Finds the analysis program and runs it. run_analysis asks own_executable_directory where the
 * running program lies, and find_analysis_program tries that directory before the entries of PATH;
 * an empty string means "not found" throughout.
 */
#include "extract/analysis_launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/platform.h"

namespace {

const char* const analysis_program = "vantrel";

// Directories carry execute permission too, hence the test for a regular file.
bool is_executable_file(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A directory ending in a slash gets no second one: "/" gives "/vantrel".
std::string in_directory(const std::string& directory, const char* name) {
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
  // getenv gives null when PATH is unset.
  if (search_path == nullptr) return std::string();
  const std::string path = search_path;
  size_t start = 0;
  for (;;) {
    // For "/a::/b" the entries are "/a", "" and "/b"; the last has no colon after it and ends the
    // search.
    const size_t end = path.find(':', start);
    const std::string entry = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = in_directory(entry, analysis_program);
    if (is_executable_file(candidate)) return candidate;
    if (end == std::string::npos) return std::string();
    start = end + 1;
  }
}

std::string own_executable_directory() {
  std::string target(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
  // readlink cuts a long path without an error, so a completely filled buffer counts as failure.
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::string();
  target.resize(static_cast<size_t>(length));
  const size_t slash = target.rfind('/');
  if (slash == std::string::npos) return std::string();
  // Keeps the slash of the root directory, since an empty result would read as unknown.
  return target.substr(0, slash == 0 ? 1 : slash);
}

void run_analysis() {
  const std::string program = find_analysis_program(own_executable_directory(), std::getenv("PATH"));
  if (program.empty()) {
    std::printf(" Cannot find the analysis program %s\n", analysis_program);
    return;
  }
  run_shell_command(CommandLine{program, {}, ""});
}
