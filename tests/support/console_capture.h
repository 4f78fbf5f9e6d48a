#pragma once
// What the code under test prints, for the tests of both programs: standard output
// captured in the test's own process, and the one stream of a stop shown to a death
// test, letter for letter.

#include <cstdlib>
#include <string>

// Standard output of this process (C stdio and iostreams alike) goes into an anonymous
// temporary file from construction until text() is called or the capture goes out of
// scope; text() gives back what was printed in between and restores standard output.
// A GoogleTest failure reported inside the capture is printed into it, so a capture
// should hold only the calls whose console is checked.
// Given STDERR_FILENO it captures standard error instead.
class StdoutCapture {
 public:
  explicit StdoutCapture(int descriptor = 1);
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Ends the capture; a second call gives "".
  std::string text();

 private:
  int descriptor_ = 1;  // the stream captured
  int saved_ = -1;  // the stream as it was, -1 once restored
  int sink_ = -1;   // the temporary file
};

// A regular expression that matches exactly the text, the whole of it: a death test
// matches a pattern, and the texts of stops hold characters such as '(' and '*'.
std::string exactly(const std::string& text);

// Called first in the child of a death test. GoogleTest matches only the standard
// error of the dying child, so the stream a stop prints on is sent there and the other
// one is discarded: a message on the wrong stream does not match.
void show_only_stdout_to_death_test();
void show_only_stderr_to_death_test();

// The statement must stop the program (exit status 1) after writing exactly text on
// standard output (standard error). A stop unwinds as the program's ProgramStop; the
// child turns it into its exit status through exit_status_of, as main does, so the
// program under test (either one: both name them so) supplies both.
#define EXPECT_STDOUT_STOP(statement, text) \
  EXPECT_STOP_SHOWING_(show_only_stdout_to_death_test, statement, exactly(text))
#define EXPECT_STDERR_STOP(statement, text) \
  EXPECT_STOP_SHOWING_(show_only_stderr_to_death_test, statement, exactly(text))
// The same stop on standard error, its whole text matching the regular expression (for
// a stop whose text holds a part that is not known letter for letter).
#define EXPECT_STDERR_STOP_MATCHING(statement, pattern) \
  EXPECT_STOP_SHOWING_(show_only_stderr_to_death_test, statement, pattern)

#define EXPECT_STOP_SHOWING_(show_only_the_stream, statement, pattern) \
  EXPECT_EXIT(                                                         \
      {                                                                \
        show_only_the_stream();                                        \
        std::exit(exit_status_of([&] { statement; }));                \
      },                                                               \
      testing::ExitedWithCode(1), pattern)
