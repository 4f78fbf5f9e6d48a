/*
 * Validates one point at a time and grows a pattern's three parallel arrays, and separately works
 * out the error of a count. The unit of the pattern's abscissa must be set before its first point,
 * since it selects the range check.
 */
#include "powder/pattern_points.h"

#include <algorithm>
#include <cmath>

#include "powder/input_error.h"

namespace powder {

namespace {

void check_abscissa(Abscissa abscissa, double x, const TextLines& at) {
  if (abscissa == Abscissa::two_theta_degrees) {
    // The test is negated so that NaN, which fails every comparison, is refused too; the time of
    // flight, the ascent and the value below are tested likewise.
    if (!(std::fabs(x) <= PatternLimits::max_two_theta))
      at.fail("2θ = " + shown(x) + " degrees", "an angle from -180 to 180 degrees");
  } else if (!(x > 0.0 && x <= PatternLimits::max_time_of_flight)) {
    at.fail("a time of flight of " + shown(x) + " µs",
            "a time above 0 and at most " + shown(PatternLimits::max_time_of_flight) + " µs");
  }
}

}  // namespace

void add_point(PowderPattern& pattern, double x, double y, double sigma, const TextLines& at) {
  if (static_cast<long>(pattern.x.size()) >= PatternLimits::max_points)
    at.fail("more than " + std::to_string(PatternLimits::max_points) + " points",
            "at most " + std::to_string(PatternLimits::max_points) + " points in one pattern");
  check_abscissa(pattern.abscissa, x, at);
  if (!pattern.x.empty() && !(x > pattern.x.back()))
    at.fail("the abscissa " + shown(x) + " after " + shown(pattern.x.back()),
            "abscissae that ascend from point to point");
  if (!(std::fabs(y) <= PatternLimits::max_magnitude))
    at.fail("the value " + shown(y), "a value of magnitude at most " + shown(PatternLimits::max_magnitude));
  if (std::fabs(sigma) > PatternLimits::max_magnitude)
    at.fail("the standard deviation " + shown(sigma),
            "a standard deviation of magnitude at most " + shown(PatternLimits::max_magnitude));
  // Storing starts only after the last check, so a refused point leaves all three arrays unchanged
  // and equally long.
  pattern.x.push_back(x);
  pattern.y.push_back(y);
  pattern.sigma.push_back(sigma);
}

double counting_sigma(double counts, int counters) {
  const double n = static_cast<double>(counters);
  // With 4 counters, a mean of 2.25 gives √9 / 4 = 0.75, and an empty bin √1 / 4 = 0.25.
  return std::sqrt(std::max(counts * n, 1.0)) / n;
}

}  // namespace powder
