/*
 * Switches the process into one scratch directory around each input and puts there the files a
 * reader opens. Names passed to write_input_file are relative, so it must run while an
 * InScratchDirectory is alive. Files stay between inputs until overwritten. Failed setup calls
 * abort through give_up.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::filesystem::path scratch;

void remove_scratch() {
  // The error_code overload reports failure without throwing; an exception leaving an atexit
  // handler would terminate the process.
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

[[noreturn]] void give_up(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

// An undefined operation is a finding even where the check could carry on: the
// fuzzer stops at the first report, with the stack that led there.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

InScratchDirectory::InScratchDirectory() {
  if (scratch.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real directory name.
    if (mkdtemp(pattern.data()) == nullptr) give_up("mkdtemp");
    scratch = pattern;
    std::atexit(remove_scratch);
  }
  previous = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous < 0) give_up("open .");
  if (chdir(scratch.c_str()) != 0) give_up("chdir");
}

InScratchDirectory::~InScratchDirectory() {
  if (fchdir(previous) != 0) give_up("fchdir");
  close(previous);
}

void write_input_file(const char* name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) give_up(name);
  if (size > 0 && std::fwrite(data, 1, size, file) != size) give_up(name);
  // Buffered bytes may reach the file only here, so a full disk can first show up in fclose.
  if (std::fclose(file) != 0) give_up(name);
}

void write_input_file(const char* name, const std::string& text) {
  write_input_file(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

const std::string& base_input(const std::string& name) {
  static std::map<std::string, std::string> loaded;
  auto found = loaded.find(name);
  if (found != loaded.end()) return found->second;
  std::ifstream in(std::string(VANTREL_CORPUS_DIR) + "/base/" + name, std::ios::binary);
  if (!in) give_up(name.c_str());
  std::ostringstream text;
  text << in.rdbuf();
  // Map nodes keep their address, so references returned earlier survive later insertions.
  return loaded[name] = text.str();
}
