#include "support/console.h"

#include <cstdio>

bool read_console_line(std::string& line) {
  line.clear();
  std::fflush(stdout);  // the prompt must be visible before the program waits
  int c;
  bool any = false;
  while ((c = std::getchar()) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  // A reply typed on a console that ends its lines with CR LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}
