// The progress line of the long loops, drawn into a file that stands for the terminal:
// what it writes, what a terminal then shows, and when it writes nothing.

#include "common/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/program_stop.h"
#include "console_capture.h"
#include "progress_terminal.h"

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

TEST(ProgressLine, RedrawsOverItselfAndLeavesTheOpenLineBeforeItStanding) {
  Terminal terminal;
  ASSERT_NE(terminal.file, nullptr);
  std::fputs("Please wait....", terminal.file);
  begin_progress_on(terminal.file, milliseconds(0), milliseconds(0));
  show_progress(" %d of %d", 10, 12);
  EXPECT_EQ(terminal.bytes(), "Please wait.... 10 of 12");
  show_progress(" %d of %d", 9, 12);  // shorter: the rest of the old text is blanked
  EXPECT_EQ(terminal.screen(), std::vector<std::string>{"Please wait.... 9 of 12"});
  EXPECT_EQ(terminal.bytes(), "Please wait.... 10 of 12" + std::string(9, '\b') + " 9 of 12 \b");

  // Erased, with the cursor where the line began: the open line goes on there.
  end_progress();
  std::fputs(" Thank-you\n", terminal.file);
  EXPECT_EQ(terminal.screen(), std::vector<std::string>{"Please wait.... Thank-you"});
  show_progress("after the end");
  EXPECT_EQ(terminal.screen(), std::vector<std::string>{"Please wait.... Thank-you"}) << "ended lines draw nothing";
}

TEST(ProgressLine, DrawsAtMostOncePerIntervalAndNotBeforeTheFirstDrawing) {
  Terminal every_hour;
  begin_progress_on(every_hour.file, milliseconds(0), hours(1));
  show_progress("first");
  show_progress("second");
  end_progress();
  EXPECT_EQ(every_hour.bytes(), "first" + std::string(5, '\b') + std::string(5, ' ') + std::string(5, '\b'));

  Terminal after_an_hour;
  begin_progress_on(after_an_hour.file, hours(1), milliseconds(0));
  show_progress("too early");
  end_progress();
  EXPECT_EQ(after_an_hour.bytes(), "") << "a quick loop shows nothing, and has nothing to erase";

  begin_progress_on(nullptr, milliseconds(0), milliseconds(0));
  show_progress("nowhere");  // no terminal: nothing to draw on, and no failure
  end_progress();
}

}  // namespace
