/*
 * Wraps C stdio and stat for files named by text that may carry blanks. An OutputFile goes from
 * open_output_file to close_output_file, and a failure at either end prints a line and stops the
 * program.
 */
#include "support/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/program_stop.h"
#include "support/text.h"
#include "support/fortran_output.h"

bool file_exists(const std::string& name, const std::string& suffix) {
  // Whatever stat can reach counts, a directory included.
  struct stat info;
  return ::stat((trim_blanks(name) + suffix).c_str(), &info) == 0;
}

bool move_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void delete_file(const std::string& name) { std::remove(name.c_str()); }

OutputFile open_output_file(const std::string& name, const std::string& suffix) {
  OutputFile file;
  file.path = trim_blanks(name) + suffix;
  file.handle.reset(std::fopen(file.path.c_str(), "w"));
  if (file.handle == nullptr) {
    print_stop_line("Cannot open file " + file.path + " for writing: " + std::strerror(errno));
    stop_program(1);
  }
  return file;
}

void close_output_file(OutputFile& file) {
  // The error flag must be read first, because fclose destroys the stream. fclose flushes what is
  // still buffered, so it can fail when no earlier write did; release keeps the handle from
  // closing the stream again.
  const bool failed = std::ferror(file.get()) != 0;
  if (std::fclose(file.handle.release()) != 0 || failed) {
    print_stop_line("Cannot write file " + file.path);
    stop_program(1);
  }
}
