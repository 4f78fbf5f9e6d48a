// The measured patterns of the project's test data, checked against their files by
// hand: the lead sulphate X-ray (STD counts) and neutron (STD with counters) patterns
// and the CaF2 time-of-flight calibration (six banks on one time map).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "powder/pattern_file.h"
#include "powder_test_support.h"

namespace {

using powder::Abscissa;
using powder::PowderPattern;

TEST(RealPatterns, LeadSulphateXRayIs6001CountsFrom10DegreesInStepsOfAQuarterCentidegree) {
  const PowderPattern p = powder::read_pattern_file(real_file("PBSO4.XRA"), Abscissa::two_theta_degrees);
  EXPECT_EQ(p.format, powder::PatternFormat::gsas_raw);
  EXPECT_EQ(p.layout, "CONST STD");
  EXPECT_EQ(p.description.substr(0, 14), "10.000   0.025");
  ASSERT_EQ(p.x.size(), 6001u);
  EXPECT_DOUBLE_EQ(p.x[0], 10.0);
  EXPECT_DOUBLE_EQ(p.x[1], 10.025);
  EXPECT_DOUBLE_EQ(p.x[6000], 160.0);
  EXPECT_EQ(p.y[0], 179);
  EXPECT_EQ(p.y[1], 147);
  EXPECT_EQ(p.y[2], 165);
  EXPECT_DOUBLE_EQ(p.sigma[0], std::sqrt(179.0));
  // The 6001st count opens the last record; the zeros that fill it are not points.
  EXPECT_EQ(p.y[6000], 368);
}

TEST(RealPatterns, LeadSulphateNeutronCountsAreMeansOverUpToTenCounters) {
  const PowderPattern p = powder::read_pattern_file(real_file("PBSO4.CWN"), Abscissa::two_theta_degrees);
  ASSERT_EQ(p.x.size(), 2919u);
  EXPECT_DOUBLE_EQ(p.x[0], 10.0);
  EXPECT_DOUBLE_EQ(p.x[2918], 155.9);
  // " 1   220": one counter.
  EXPECT_EQ(p.y[0], 220);
  EXPECT_DOUBLE_EQ(p.sigma[0], std::sqrt(220.0));
  // Point 42, " 2   211": 422 counts on two counters.
  EXPECT_EQ(p.y[41], 211);
  EXPECT_DOUBLE_EQ(p.sigma[41], std::sqrt(422.0) / 2.0);
  // Point 1001, "10   324": 3240 counts on ten, σ 5.69 where one counter would give 18.
  EXPECT_EQ(p.y[1000], 324);
  EXPECT_NEAR(p.sigma[1000], 5.6921, 1e-4);
  // The last point, before the record written twice.
  EXPECT_EQ(p.y[2918], 450);
}

TEST(RealPatterns, CalciumFluorideTimeOfFlightOnItsTimeMapAtBinCentres) {
  const PowderPattern p = powder::read_pattern_file(real_file("6719.dat"), Abscissa::time_of_flight_microseconds);
  EXPECT_EQ(p.format, powder::PatternFormat::gsas_raw);  // despite the .dat
  EXPECT_EQ(p.layout, "TIME_MAP STD");
  EXPECT_EQ(p.description.substr(0, 16), "CAF2 CALIBRATION");
  ASSERT_EQ(p.x.size(), 7550u);
  // The map's first range: channel 1 at 11984 ticks, 6 ticks wide, a tick of 50 ns.
  EXPECT_DOUBLE_EQ(p.x[0], (11984 + 3) * 0.05);  // 599.35 µs
  EXPECT_DOUBLE_EQ(p.x[1], (11990 + 3) * 0.05);
  // Channel 336 is the last of that range (11984 + 335·6 = 13994); channel 337 opens the
  // second, at 14000 ticks and 7 wide.
  EXPECT_DOUBLE_EQ(p.x[335], (13994 + 3) * 0.05);
  EXPECT_DOUBLE_EQ(p.x[336], (14000 + 3.5) * 0.05);
  // Channel 7550 starts at 479993 ticks and is cut at the map's end, 480000.
  EXPECT_DOUBLE_EQ(p.x[7549], 479996.5 * 0.05);
  EXPECT_EQ(p.y[0], 4957);
  EXPECT_EQ(p.y[1], 5028);
  EXPECT_EQ(p.y[2], 5052);
  EXPECT_EQ(p.y[7549], 0);
  EXPECT_EQ(p.sigma[7549], 1.0);
}

TEST(RealPatterns, CalciumFluorideBanksShareTheOneMapAndAreChosenByNumber) {
  const PowderPattern third =
      powder::read_pattern_file(real_file("6719.dat"), Abscissa::time_of_flight_microseconds, 3);
  EXPECT_EQ(third.bank, 3);
  ASSERT_EQ(third.x.size(), 7550u);
  EXPECT_DOUBLE_EQ(third.x[0], 599.35);
  EXPECT_EQ(third.y[0], 3160);
  EXPECT_EQ(third.y[1], 3185);
  const std::string message = input_error_of(
      [] { powder::read_pattern_file(real_file("6719.dat"), Abscissa::time_of_flight_microseconds, 7); });
  EXPECT_NE(message.find("found the banks 1, 2, 3, 4, 5, 6; expected bank 7"), std::string::npos) << message;
}

}  // namespace
