/*
 * Replaces a set of output files in three passes over one list: write every text to its temporary,
 * look for directories among the targets, then rename. Each pass ends before the next begins, so a
 * failure in the first two leaves the targets untouched. Cleanup comes before fatal_message, which
 * stops the program.
 */
#include "report/output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "input/fatal_message.h"

namespace {

std::string temporary_name(const OutputText& output) { return output.name + ".part"; }

// The temporaries of the first count outputs, which this run wrote; unlink, which
// never takes a directory of the same name with it.
void remove_temporaries(const std::vector<OutputText>& outputs, size_t count) {
  for (size_t i = 0; i < count && i < outputs.size(); ++i) unlink(temporary_name(outputs[i]).c_str());
}

// The whole text on the disk under the temporary name, or false.
bool write_temporary(const OutputText& output, const std::string& path, bool& opened) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  opened = file != nullptr;
  if (!opened) return false;
  bool written = std::fwrite(output.text.data(), 1, output.text.size(), file) == output.text.size();
  // Each call stands left of && so that flush, sync and close still run after an earlier failure.
  written = std::fflush(file) == 0 && written;
  written = fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  return written;
}

bool is_directory(const std::string& name) {
  struct stat info;
  // lstat doesn't follow links: a symbolic link to a directory passes, since rename replaces the
  // link itself.
  return lstat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void replace_files(const std::vector<OutputText>& outputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const std::string path = temporary_name(outputs[i]);
    bool opened = false;
    if (write_temporary(outputs[i], path, opened)) continue;
    // Once opened, output i has a partial temporary too, hence i + 1.
    remove_temporaries(outputs, opened ? i + 1 : i);
    if (!opened) fatal_message("Couldn't open file \"%s\" in mode \"%s\".\n", path.c_str(), "w");
    fatal_message("Couldn't write file \"%s\".\n", path.c_str());
  }
  for (const OutputText& output : outputs) {
    if (!is_directory(output.name)) continue;
    remove_temporaries(outputs, outputs.size());
    fatal_message("Couldn't replace file \"%s\" by \"%s\".\n", output.name.c_str(), temporary_name(output).c_str());
  }
  for (const OutputText& output : outputs) {
    if (std::rename(temporary_name(output).c_str(), output.name.c_str()) == 0) continue;
    remove_temporaries(outputs, outputs.size());
    fatal_message("Couldn't replace file \"%s\" by \"%s\".\n", output.name.c_str(), temporary_name(output).c_str());
  }
}
