#pragma once
// The background of a powder pattern as a sum of Chebyshev polynomials of the first
// kind over the fitted range: B(x) = Σ_k b_k T_k(u), u = 2(x − low)/(high − low) − 1.
// The polynomials are bounded by 1 on the range and nearly orthogonal on equally spaced
// points, so the coefficients stay well conditioned up to high orders, and a smooth
// background of a few humps (air scatter, an amorphous sample holder, the incoherent
// scattering of a neutron pattern) needs only a dozen of them.

#include <cstddef>
#include <vector>

namespace powder {

// The range the polynomials are spread over, and how many of them: T0 ... T(terms−1).
struct ChebyshevBackground {
  double low = 0.0;
  double high = 1.0;  // above low
  int terms = 12;     // at least 1
};

// The default number of terms: enough for the broad humps of a measured background
// over a whole pattern (the lead sulphate patterns need 10 to 12: fewer leave a hump
// that the weak reflections take up), few enough that no term can follow a peak.
constexpr int default_background_terms = 12;

// The polynomials' argument u of abscissa x, in [−1, 1] on the range.
double chebyshev_argument(const ChebyshevBackground& background, double x);

// T0(u) ... T(terms−1)(u) into values (resized to terms), by the recurrence
// T(k+1) = 2u·T(k) − T(k−1); exact to rounding for |u| ≤ 1.
void chebyshev_values(const ChebyshevBackground& background, double x, std::vector<double>& values);

// Σ_k b_k T_k at x; coefficients.size() terms.
double background_at(const ChebyshevBackground& background, const std::vector<double>& coefficients, double x);

}  // namespace powder
