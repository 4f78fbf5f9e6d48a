#include "numeric/analytic_functions.h"

#include <cmath>
#include <cstdio>

#include "numeric/program_stop.h"

namespace {

// erfc(x) ≈ t·exp(-x² - 1.26551223 + tail(t)) with t = 1/(1 + |x|/2): the Chebyshev
// fit's polynomial in t without its constant term, by Horner's rule.
double erfc_fit_tail(double t) {
  return t * (1.00002368 +
              t * (0.37409196 +
                   t * (0.09678418 +
                        t * (-0.18628806 +
                             t * (0.27886807 +
                                  t * (-1.13520398 + t * (1.48851587 + t * (-0.82215223 + t * 0.17087277))))))));
}

}  // namespace

double erfcc(double x) {
  const double t = 1.0 / (1.0 + 0.5 * std::fabs(x));
  const double ans = t * std::exp(((-x * x) - 1.26551223) + erfc_fit_tail(t));
  return x >= 0.0 ? ans : 2.0 - ans;
}

double log_erfcc(double x) {
  if (x < 0.0) {
    std::printf("\nNegative argument in log_erfcc()\n");
    std::printf("Now exiting program....\n\n");
    stop_program();
  }
  const double t = 1.0 / (1.0 + 0.5 * x);
  return ((std::log(t) - x * x) - 1.26551223) + erfc_fit_tail(t);
}

// The table grows on demand by one multiplication per entry, so every entry is the
// same product chain whatever order the factorials are asked for in. It reaches 170!,
// the largest factorial a double holds; beyond that there is no finite answer.
double factrl(int n) {
  static double table[largest_factorial_argument + 1] = {1.0, 1.0, 2.0, 6.0, 24.0};
  static int top = 4;
  if (n < 0) fatal_error("Negative factorial in routine factrl");
  if (n > largest_factorial_argument) fatal_error("Factorial too large for a double in routine factrl");
  while (top < n) {
    ++top;
    table[top] = table[top - 1] * top;
  }
  return table[n];
}

double th_Gamma(double x) {
  if (x > 10.0) {
    // Stirling's series with the coefficients as stored decimals.
    return std::exp((x - 0.5) * std::log(x) - x + 0.918938533205 + 0.0833333333333 / x -
                    0.00277777777778 / std::pow(x, 3) + 0.000793650793651 / std::pow(x, 5) -
                    0.000595238095238 / std::pow(x, 7) + 0.000841750841751 / std::pow(x, 9));
  }
  if (x > 0.0) {
    // Forming y = x - 1 + k rounds away the digits of a small x, and for x below about
    // 1e-15 y - 11 is zero. Below 1 the shift starts from Γ(1 + x) instead, which is
    // smooth there, and divides by x.
    if (x < 1.0) return th_Gamma(1.0 + x) / x;
    // Shift up into the range of the series: Γ(x) = Γ(y) / ((y-1)(y-2)...(y-k+1)).
    const int k = static_cast<int>(12.0 - x);
    const double y = x - 1.0 + k;
    double log_product = 0.0;
    for (int j = 1; j <= k - 1; ++j) log_product += std::log(y - j);
    return th_Gamma(y) * std::exp(-log_product);
  }
  if (x == 0.0) {
    numerical_warning("\n!!x=0 in th_Gamma; zero returned");
    return 0.0;
  }
  if (x < 0.0) {
    // Reflection formula.
    return 3.14159265359 / (std::sin(3.14159265359 * x) * th_Gamma(1.0 - x));
  }
  return x;  // NaN
}

namespace {

// Kummer's series sum of r_n·x^n, r_n = (a)_n / (n!·(b)_n), while the last term is
// larger than eps relative to the sum. The first test sees a ratio of 10, so an eps
// of 10 or more adds no term. A term of exactly zero ends the series even when eps is
// not positive (the sum can no longer change), so the loop always ends.
double kummer_power_series(double a, double b, double x, double eps) {
  double sum = 1.0;
  double r = 1.0;
  double x_power = 1.0;
  double ratio = 10.0;
  for (int n = 1; ratio > eps; ++n) {
    r = (r * (a + n - 1)) / (n * (b + n - 1));
    x_power *= x;
    const double term = r * x_power;
    sum += term;
    if (term == 0.0) break;
    ratio = std::fabs(term / sum);
  }
  return sum;
}

// One step of the asymptotic series of Kummer's function for large |x|: its terms
// shrink at first and then grow, so the sum is cut at the first term larger than its
// predecessor (that term stays in the sum), or when the terms are small enough.
// Returns false when the series ends.
bool add_asymptotic_term(double term, int n, double eps, double& sum, double& bound) {
  sum += term;
  if (std::fabs(term) > bound) {
    numerical_warning("\n\n!!In th_Hyper1F1GG diverging after %i terms", n);
    return false;
  }
  bound = std::fabs(term);
  // As in the power series: a zero term ends it whatever eps, a NaN ratio ends it too.
  return term != 0.0 && std::fabs(term / sum) > eps;
}

}  // namespace

double th_Hyper1F1GG(double a, double b, double x, double tol) {
  if (a == b) return std::exp(x);
  if (b <= 0.0) {
    numerical_warning("\n\n!!In th_Hyper1F1GG  b<=0; 0 returned");
    return 0.0;
  }
  const double eps = 0.1 * tol;
  if (std::fabs(x) <= 50.0) return kummer_power_series(a, b, x, eps);
  if (x > 50.0) {
    if (a <= 0.0) {
      numerical_warning("\n\n!!In th_Hyper1F1GG asymptotic a<=0; 0 returned");
      return 0.0;
    }
    double sum = 1.0, term = 1.0, bound = 100.0;
    bool go_on = eps < 10.0;  // as in the power series, eps >= 10 adds no term
    for (int n = 1; go_on; ++n) {
      term = term * (n - a) * (b - a + n - 1) / (n * x);
      go_on = add_asymptotic_term(term, n, eps, sum, bound);
    }
    return th_Gamma(b) * std::exp(x) / th_Gamma(a) * std::pow(x, a - b) * sum;
  }
  if (x < -50.0) {
    if (b <= a) {
      numerical_warning("\n\n!!In asymptotic th_Hyper1F1GG  b<=a; 0 returned");
      return 0.0;
    }
    double sum = 1.0, term = 1.0, bound = 100.0;
    bool go_on = eps < 10.0;  // as in the power series, eps >= 10 adds no term
    for (int n = 1; go_on; ++n) {
      term = term * (a + n - 1) * (a - b + n) / (n * (-x));
      go_on = add_asymptotic_term(term, n, eps, sum, bound);
    }
    return th_Gamma(b) * sum / (th_Gamma(b - a) * std::pow(-x, a));
  }
  return x;  // NaN
}

namespace {

// Branch of log_weber_u for z > 0: with t = x/z the defining integral becomes
// z^-ν·∫ x^(ν-1)·exp(-x - x²/(2z²)) dx. The head [0, 0.05] is taken from the series
// of the integrand, the rest by ninety compound Newton–Cotes panels over a range
// scaled to the position s of the integrand's maximum.
double log_weber_by_quadrature(double a, double z) {
  const double nu = a + 0.5;
  const double s = z * (std::sqrt(4.0 * a + z * z - 2.0) - z) / 2.0;
  const double range = s > 2.5 ? 8.0 * s : 25.0;
  const double h = range * 0.011111111111111112;       // range / 90
  const double delta = h * 0.037037037037037035;      // h / 27
  const double inv_z2 = 1.0 / (z * z);
  double u = std::pow(0.05, nu) *
             (1.0 / nu - 0.05 / (nu + 1.0) +
              0.00125 * ((1.0 - inv_z2) / (nu + 2.0) + 0.05 * (inv_z2 - 1.0 / 3.0) / (nu + 3.0)));
  double x0 = 0.05;
  for (int panel = 0; panel < 90; ++panel) {
    u += cylinder_panel(a, z, x0, delta);
    x0 += h;
  }
  return std::log(u / (th_Gamma(nu) * std::exp(nu * std::log(z))));
}

}  // namespace

double log_weber_u(double a, double z, double tol) {
  if (z > 3.0 && a > 1.0) return log_weber_by_quadrature(a, z);
  if (a <= 1.0) {
    std::printf("The custom made parametric cylinder function is\n");
    std::printf("is not garantied to work form a <= 1.0\n\n");
    stop_program();
  }
  if (z < -10.0) return weber_u_asymptotic(a, z) + z * z / 4.0;
  // -10 <= z <= 3: U(a, z) from its two Kummer functions of z²/2.
  const double tau = 0.001 * tol;
  const double m1 = th_Hyper1F1GG(a / 2.0 + 0.25, 0.5, z * z / 2.0, tau);
  const double m2 = th_Hyper1F1GG(a / 2.0 + 0.75, 1.5, z * z / 2.0, tau);
  const double first = std::pow(2.0, -0.25 - a / 2.0) * m1 / th_Gamma(a / 2.0 + 0.75);
  const double combination = 1.77245385091 * (first - z * std::pow(2.0, 0.25 - a / 2.0) * m2 / th_Gamma(a / 2.0 + 0.25));
  // For positive z the two terms nearly cancel as z nears 3 when a is large: the
  // series are summed to a relative 1e-10, and a difference ten thousand times smaller
  // than its terms keeps too few digits (once nothing positive is left the logarithm
  // is meaningless). The quadrature, accurate for z above about 0.25, takes over there.
  const bool cancelled = !(combination > 0.0) || (z > 0.25 && combination < 1e-4 * 1.77245385091 * first);
  if (cancelled && z > 0.0) return log_weber_by_quadrature(a, z);
  return std::log(combination);
}

namespace {

// Closed ten-point Newton–Cotes weights (9/89600 × 2857, 15741, 1080, 19344, 5778, ...)
// compounded over three panels of nine steps; the two points the panels share carry
// twice the end weight.
constexpr double w0 = 0.2869754464285714, w1 = 1.581127232142857, w2 = 0.1084821428571429,
                 w3 = 1.943035714285714, w4 = 0.5803794642857144;
constexpr double panel_weights[28] = {
    w0,       w1, w2, w3, w4, w4, w3, w2, w1,  //
    2.0 * w0, w1, w2, w3, w4, w4, w3, w2, w1,  //
    2.0 * w0, w1, w2, w3, w4, w4, w3, w2, w1,  //
    w0};

}  // namespace

double cylinder_panel(double a, double z, double x0, double delta) {
  const double c = 1.0 / (2.0 * z * z);
  const double power = a - 0.5;
  double sum = 0.0;
  double x = x0;
  for (int i = 0; i < 28; ++i) {
    if (i > 0) x += delta;
    // pow(0, 0) is 1, as the integrand's limit at x = 0 for a = 1/2.
    const double f = std::pow(x, power) * std::exp(-x * (1.0 + x * c));
    sum += panel_weights[i] * f;
  }
  return sum * delta;
}

double weber_u_asymptotic(double a, double z) {
  const double pi = std::acos(-1.0);
  const double z2 = z * z;
  const double r = std::sqrt(z2 + 4.0 * a);
  const double t = std::fabs(z) / (2.0 * std::sqrt(a));
  const double a3 = std::pow(a, 3);
  const double z4 = std::pow(z, 4);
  return 0.25 * std::log(2.0 * pi) - 0.5 * std::log(th_Gamma(a + 0.5)) + a * std::log(t + std::sqrt(1.0 + t * t)) +
         0.25 * std::fabs(z) * r - 0.5 * std::log(r) + (0.75 * z2 - 2.0 * a) / std::pow(r, 6) -
         z * (z2 * 0.020833333333333332 + a / 2.0) / (a * std::pow(r, 3)) -
         (2.583333333333333 * a3 * std::pow(z, 3) -
          (0.0012152777777777778 * z4 + 0.021875000000000002 * a * z2 + 0.153125 * (a * a)) * std::pow(z, 5) -
          19.0 * std::pow(a, 4) * z) /
             (a3 * std::pow(r, 9)) +
         (19.125 * z4 - 186.0 * a * z2 + 80.0 * (a * a)) / std::pow(r, 12);
}
