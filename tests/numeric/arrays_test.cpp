// Index-addressed arrays and the fatal report of the numerical library.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "numeric/arrays.h"
#include "stream_capture.h"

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
  return exactly("Numerical Recipes run-time error...\n" + message + "\n...now exiting to system...\n");
}

TEST(IndexedArrays, AddressEveryIndexOfTheirRange) {
  DVector one = dvector(4, 4);
  one[4] = 2.5;
  EXPECT_EQ(one.elem, &one[4]);
  EXPECT_EQ(one[4], 2.5);
  free_dvector(one, 4, 4);

  IVector v = ivector(-2, 3);
  for (long i = -2; i <= 3; ++i) v[i] = static_cast<int32_t>(10 * i);
  EXPECT_EQ(&v[3] - &v[-2], 5);  // one contiguous run
  for (long i = -2; i <= 3; ++i) EXPECT_EQ(v[i], 10 * i);
  free_ivector(v, -2, 3);

  IMatrix m = imatrix(1, 3, 2, 5);
  for (long i = 1; i <= 3; ++i)
    for (long j = 2; j <= 5; ++j) m[i][j] = static_cast<int32_t>(100 * i + j);
  for (long i = 1; i <= 3; ++i)
    for (long j = 2; j <= 5; ++j) EXPECT_EQ(m[i][j], 100 * i + j);
  free_imatrix(m, 1, 3, 2, 5);
}

TEST(IndexedArrays, MatrixRowIsAVectorOfItsOwn) {
  DMatrix m = dmatrix(1, 3, 1, 2);
  for (long i = 1; i <= 3; ++i)
    for (long j = 1; j <= 2; ++j) m[i][j] = 10.0 * i + j;
  DVector row = m[2];
  row[1] = -1.0;  // writes through to the matrix
  EXPECT_EQ(m[2][1], -1.0);
  EXPECT_EQ(row[2], 22.0);
  EXPECT_EQ(m[1][1], 11.0);
  EXPECT_EQ(m[3][2], 32.0);
  free_dmatrix(m, 1, 3, 1, 2);
}

TEST(IndexedArrays, EmptyRangeReservesNothing) {
  DVector v = dvector(1, 0);
  EXPECT_EQ(v.elem, nullptr);
  free_dvector(v, 1, 0);
  DMatrix m = dmatrix(1, 2, 1, 0);  // rows without columns
  EXPECT_NE(m.row, nullptr);
  EXPECT_EQ(m[1].elem, nullptr);
  free_dmatrix(m, 1, 2, 1, 0);
}

TEST(FatalError, WritesThreeLinesOnStandardErrorAndExitsWithOne) {
  EXPECT_EXIT(fatal_error("choldc failed"), testing::ExitedWithCode(1), fatal_text("choldc failed"));
  // The text is printed as data, never as a format.
  EXPECT_EXIT(fatal_error("100% %s %d"), testing::ExitedWithCode(1), fatal_text("100% %s %d"));
  // Nothing of it goes to standard output.
  EXPECT_EXIT(
      {
        show_only_stdout_to_death_test();
        fatal_error("choldc failed");
      },
      testing::ExitedWithCode(1), exactly(""));
}

TEST(FatalError, StandardOutputWrittenBeforeIsNotLost) {
  EXPECT_EXIT(
      {
        show_only_stdout_to_death_test();
        std::printf("progress so far");
        fatal_error("choldc failed");
      },
      testing::ExitedWithCode(1), exactly("progress so far"));
}

struct AllocationCase {
  const char* what;
  void (*allocate)();
  const char* text;
  bool reaches_the_allocator = false;
};

// Sizes whose byte count does not fit in the address type, and one that fits but that
// no machine can give.
const AllocationCase allocation_cases[] = {
    {"ivector", [] { ivector(1, LONG_MAX); }, "allocation failure in ivector()"},
    {"dvector", [] { dvector(1, LONG_MAX); }, "allocation failure in dvector()"},
    {"dvector beyond memory", [] { dvector(1, 1L << 58); }, "allocation failure in dvector()", true},
    {"dmatrix row table", [] { dmatrix(1, LONG_MAX, 1, 1); }, "allocation failure 1 in dmatrix()"},
    {"dmatrix row", [] { dmatrix(1, 2, 1, LONG_MAX); }, "allocation failure 2 in dmatrix()"},
    {"dmatrix row beyond memory", [] { dmatrix(1, 2, 1, 1L << 58); }, "allocation failure 2 in dmatrix()", true},
    {"imatrix row table", [] { imatrix(1, LONG_MAX, 1, 1); }, "allocation failure 1 in imatrix()"},
    {"imatrix row", [] { imatrix(0, 1, 1, LONG_MAX); }, "allocation failure 2 in imatrix()"},
};

TEST(IndexedArrays, AllocationFailureIsAFatalErrorNamingTheAllocator) {
  for (const AllocationCase& c : allocation_cases) {
    SCOPED_TRACE(c.what);
    std::string pattern = fatal_text(c.text);
    if (c.reaches_the_allocator) pattern.insert(1, sanitizer_allocation_warning);
    EXPECT_EXIT(c.allocate(), testing::ExitedWithCode(1), pattern);
  }
}

}  // namespace
