// The one stop path of both programs: what exit_status_of makes of work that returns,
// stops, runs out of storage or fails in a way no part of the program foresaw.

#include "common/program_stop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "console_capture.h"

namespace {

int report_as_seven() { return 7; }

TEST(ExitStatus, WorkThatReturnsGivesItsStatusAndAStopGivesTheStopsStatus) {
  EXPECT_EQ(exit_status_of([] {}), 0);
  EXPECT_EQ(exit_status_of([] { return 3; }), 3);
  bool after_stop = false;
  EXPECT_EQ(exit_status_of([&] {
              stop_program(2);
              after_stop = true;
            }),
            2);
  EXPECT_FALSE(after_stop) << "a stop does not return";
  EXPECT_EQ(exit_status_of([] { stop_program(); }), 1);
}

TEST(ExitStatus, StorageThatCannotBeHadIsReportedInTheProgramsWords) {
  EXPECT_EQ(exit_status_of([] { throw std::bad_alloc(); }, report_as_seven), 7);
  EXPECT_STDERR_STOP(throw std::bad_alloc(), "Not enough memory to go on\n");
}

// A failure that no message was written for still ends the run with status 1 and its
// text, never with a crash.
TEST(ExitStatus, AnyOtherStandardExceptionEndsWithItsTextAndStatusOne) {
  EXPECT_STDERR_STOP(throw std::out_of_range("index 12 of 11"), "Stopped by an unexpected failure: index 12 of 11\n");
}

}  // namespace
