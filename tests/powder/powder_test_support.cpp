#include "powder_test_support.h"

#include <cctype>

FileWith::FileWith(const std::string& name, const std::string& content) : path(directory.file(name)) {
  write_file(path, content);
}

std::string real_file(const std::string& name) { return std::string(VANTREL_TEST_DATA_DIR) + "/gsas-examples/" + name; }

std::string test_name_of(const char* text) {
  std::string name;
  for (const char* c = text; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}
