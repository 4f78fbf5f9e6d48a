// The inputs of the golden runs of the analysis load with the number of base integrals
// their expected output reports, or stop with the expected message.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console_capture.h"
#include "input/reflection_data.h"
#include "input/run_parameters.h"
#include "numeric/program_stop.h"
#include "test_files.h"

namespace {

// The nbase of the diagnosis, or -1 when the run stops before it.
int reported_nbase(const std::string& stdout_text) {
  const std::string key = "The total number of base integrals calculated was = ";
  const size_t at = stdout_text.find(key);
  if (at == std::string::npos) return -1;
  return std::stoi(stdout_text.substr(at + key.size()));
}

TEST(GoldenInputs, LoadWithTheReportedNumberOfBaseIntegrals) {
  const std::filesystem::path golden = std::filesystem::path(VANTREL_TEST_DATA_DIR) / "golden";
  if (!std::filesystem::is_directory(golden)) GTEST_SKIP() << "no golden runs at " << golden;
  const std::filesystem::path previous = std::filesystem::current_path();
  int cases = 0;
  for (const auto& entry : std::filesystem::directory_iterator(golden)) {
    const std::filesystem::path input = entry.path() / "input";
    const std::filesystem::path expected = entry.path() / "expected" / "stdout.txt";
    if (!std::filesystem::exists(input / "parameter_input.asc") || !std::filesystem::exists(expected)) continue;
    cases += 1;
    const std::string stdout_text = read_file(expected);
    // The readers only read: the golden folder itself serves as working directory.
    std::filesystem::current_path(input);
    const int nbase = reported_nbase(stdout_text);
    if (nbase < 0) {
      EXPECT_STDOUT_STOP(read_run_parameters(), stdout_text) << entry.path();
    } else {
      const RunParameters params = read_run_parameters();
      BlockRecords records;
      EXPECT_EQ(get_data(params, records), nbase) << entry.path();
    }
    std::filesystem::current_path(previous);
  }
  EXPECT_GT(cases, 0);
}

}  // namespace
