// The progress line of the long loops, drawn into a file that stands for the terminal:
// what it writes, what a terminal then shows, and when it writes nothing.

#include "numeric/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "numeric/program_stop.h"
#include "console_capture.h"
#include "terminal_runner.h"

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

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
