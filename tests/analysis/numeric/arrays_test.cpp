// The 1-based arrays of the analysis and the fatal report of the numerical library.

#include "numeric/arrays.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "console_capture.h"
#include "numeric/program_stop.h"

#if defined(__SANITIZE_ADDRESS__)
// Let an impossible allocation return null, as the C library does, instead of the
// sanitizer ending the program itself. It still says so on standard error first.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
const char* const sanitizer_allocation_warning =
    "==[0-9]+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes\n";
#else
const char* const sanitizer_allocation_warning = "";
#endif

namespace {

std::string fatal_text(const std::string& message) {
  return "Numerical Recipes run-time error...\n" + message + "\n...now exiting to system...\n";
}

TEST(OneBasedArrays, AddressEveryIndexFromOneAndStartAtZero) {
  DVector one = dvector(1);
  EXPECT_EQ(one.size(), 1);
  EXPECT_EQ(one.data(), &one[1]);
  EXPECT_EQ(one[1], 0.0);

  IVector v = ivector(6);
  for (long i = 1; i <= 6; ++i) EXPECT_EQ(v[i], 0);
  for (long i = 1; i <= 6; ++i) v[i] = static_cast<int32_t>(10 * i);
  EXPECT_EQ(&v[6] - &v[1], 5);  // one contiguous run
  for (long i = 1; i <= 6; ++i) EXPECT_EQ(v[i], 10 * i);

  IMatrix m = imatrix(3, 4);
  EXPECT_EQ(m.size(), 3);
  for (long i = 1; i <= 3; ++i) {
    EXPECT_EQ(m[i].size(), 4);
    for (long j = 1; j <= 4; ++j) m[i][j] = static_cast<int32_t>(100 * i + j);
  }
  for (long i = 1; i <= 3; ++i)
    for (long j = 1; j <= 4; ++j) EXPECT_EQ(m[i][j], 100 * i + j);
}

// A routine that takes a vector, as the numerical routines do.
void negate_first(DVector& v) { v[1] = -v[1]; }

TEST(OneBasedArrays, MatrixRowIsAVectorOfItsOwn) {
  DMatrix m = dmatrix(3, 2);
  for (long i = 1; i <= 3; ++i)
    for (long j = 1; j <= 2; ++j) m[i][j] = 10.0 * i + j;
  negate_first(m[2]);  // writes through to the matrix, and to that row only
  EXPECT_EQ(m[2][1], -21.0);
  EXPECT_EQ(m[2][2], 22.0);
  EXPECT_EQ(m[1][1], 11.0);
  EXPECT_EQ(m[3][1], 31.0);
}

TEST(OneBasedArrays, EmptyRangesReserveNothing) {
  EXPECT_EQ(dvector(0).size(), 0);
  EXPECT_EQ(ivector(-3).size(), 0);
  const DMatrix m = dmatrix(2, 0);  // rows without columns, as a block without overlaps
  ASSERT_EQ(m.size(), 2);
  EXPECT_EQ(m[1].size(), 0);
  EXPECT_EQ(m[2].size(), 0);
}

TEST(OneBasedArrays, MovingHandsOverTheStorage) {
  DVector a = dvector(3);
  a[2] = 7.0;
  const double* storage = a.data();
  DVector b = std::move(a);
  EXPECT_EQ(b.data(), storage);
  EXPECT_EQ(b[2], 7.0);
  OneBased<DVector> records;
  records.push_back(std::move(b));
  records.push_back(dvector(2));
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[1].data(), storage);
  EXPECT_EQ(records[2].size(), 2);
}

TEST(OneBasedArrays, LeadingCopyTakesTheFirstRowsAndColumnsOnly) {
  DMatrix a = dmatrix(3, 3);
  for (long i = 1; i <= 3; ++i)
    for (long j = 1; j <= 3; ++j) a[i][j] = 10.0 * i + j;
  DMatrix copy = leading_copy(a, 2);
  ASSERT_EQ(copy.size(), 2);
  ASSERT_EQ(copy[1].size(), 2);
  for (long i = 1; i <= 2; ++i)
    for (long j = 1; j <= 2; ++j) EXPECT_EQ(copy[i][j], 10.0 * i + j);
  copy[1][1] = -1.0;
  EXPECT_EQ(a[1][1], 11.0) << "a copy, not an alias";
}

TEST(FatalError, WritesThreeLinesOnStandardErrorAndStopsWithOne) {
  EXPECT_STDERR_STOP(fatal_error("choldc failed"), fatal_text("choldc failed"));
  // The text is printed as data, never as a format.
  EXPECT_STDERR_STOP(fatal_error("100% %s %d"), fatal_text("100% %s %d"));
  // Nothing of it goes to standard output.
  EXPECT_STDOUT_STOP(fatal_error("choldc failed"), "");
}

TEST(FatalError, StandardOutputWrittenBeforeIsNotLost) {
  EXPECT_STDOUT_STOP(
      {
        std::printf("progress so far");
        fatal_error("choldc failed");
      },
      "progress so far");
}

TEST(ProgramStop, ExitStatusOfAFunctionThatReturnsOrStops) {
  int after_stop = 0;
  EXPECT_EQ(exit_status_of([] {}), 0);
  StdoutCapture capture;
  const int status = exit_status_of([&] {
    std::printf("message");
    stop_program();
    after_stop = 1;
  });
  EXPECT_EQ(capture.text(), "message");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(after_stop, 0) << "a stop does not return";
}

TEST(ProgramStop, StorageThatCannotBeHadAnywhereIsReportedAsAnAllocationFailure) {
  EXPECT_EXIT(
      {
        show_only_stderr_to_death_test();
        std::exit(exit_status_of([] { throw std::bad_alloc(); }, report_allocation_failure));
      },
      testing::ExitedWithCode(1), exactly(fatal_text("allocation failure")));
}

struct AllocationCase {
  const char* what;
  void (*allocate)();
  const char* text;
  bool reaches_the_allocator = false;
};

// Sizes beyond what a vector can address, and one that it can but that no machine can
// give.
const AllocationCase allocation_cases[] = {
    {"ivector", [] { ivector(LONG_MAX); }, "allocation failure in ivector()"},
    {"dvector", [] { dvector(LONG_MAX); }, "allocation failure in dvector()"},
    {"dvector beyond memory", [] { dvector(1L << 58); }, "allocation failure in dvector()", true},
    {"dmatrix row table", [] { dmatrix(LONG_MAX, 1); }, "allocation failure 1 in dmatrix()"},
    {"dmatrix row", [] { dmatrix(2, LONG_MAX); }, "allocation failure 2 in dmatrix()"},
    {"dmatrix row beyond memory", [] { dmatrix(2, 1L << 58); }, "allocation failure 2 in dmatrix()", true},
    {"imatrix row table", [] { imatrix(LONG_MAX, 1); }, "allocation failure 1 in imatrix()"},
    {"imatrix row", [] { imatrix(2, LONG_MAX); }, "allocation failure 2 in imatrix()"},
};

TEST(OneBasedArrays, AllocationFailureIsAFatalErrorNamingTheMaker) {
  for (const AllocationCase& c : allocation_cases) {
    SCOPED_TRACE(c.what);
    std::string pattern = exactly(fatal_text(c.text));
    if (c.reaches_the_allocator) pattern.insert(1, sanitizer_allocation_warning);
    EXPECT_EXIT(std::exit(exit_status_of(c.allocate)), testing::ExitedWithCode(1), pattern);
  }
}

}  // namespace
