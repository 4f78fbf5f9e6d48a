#include "gsas/console.h"

#include <cstdio>

bool read_console_line(std::string& line) {
  line.clear();
  std::fflush(stdout);  // the prompt must be visible before the program waits
  int c;
  bool any = false;
  while ((c = std::getchar()) != EOF) {
    any = true;
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}
