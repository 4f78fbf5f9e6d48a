#pragma once
// A file that stands for the terminal a progress line is drawn on
// (common/progress_line.h), read back whole and as the screen would show it.

#include <cstdio>
#include <string>
#include <vector>

#include "common/progress_line.h"
#include "terminal_runner.h"

// A file that stands for the terminal, read back whole.
struct Terminal {
  std::FILE* file = std::tmpfile();
  ~Terminal() {
    end_progress();
    if (file != nullptr) std::fclose(file);
  }
  std::string bytes() const {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    std::fseek(file, 0, SEEK_END);
    return text;
  }
  std::vector<std::string> screen() const { return screen_lines(bytes()); }
};
