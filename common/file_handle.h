#pragma once
// A C file that closes itself when its handle goes, also when a stop unwinds through
// the code that reads or writes it.

#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using FileHandle = std::unique_ptr<std::FILE, FileCloser>;
