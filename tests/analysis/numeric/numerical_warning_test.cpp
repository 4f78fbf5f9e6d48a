// A warning of a special function in the middle of a progress line: the warning goes
// to standard output, which shares the terminal, and the line must not go back over it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/progress_line.h"
#include "console_capture.h"
#include "numeric/program_stop.h"
#include "progress_terminal.h"

namespace {

using std::chrono::milliseconds;

TEST(ProgressLine, AWarningInTheMiddleIsNotDrawnOver) {
  Terminal terminal;
  begin_progress_on(terminal.file, milliseconds(0), milliseconds(0));
  show_progress("integrals %d of %d", 5, 90);
  // The special functions warn on standard output, which shares the terminal: the
  // line must not go back over the warning the next time it is drawn.
  StdoutCapture capture;
  numerical_warning("\n\n!!In th_Gamma %s", "x=0");
  const std::string warning = capture.text();
  std::fputs(warning.c_str(), terminal.file);
  show_progress("integrals %d of %d", 6, 90);
  end_progress();
  EXPECT_EQ(terminal.screen(), (std::vector<std::string>{"integrals 5 of 90", "", "!!In th_Gamma x=0"}));
}

}  // namespace
