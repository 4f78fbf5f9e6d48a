/*
 * Maps an abscissa linearly onto the Chebyshev argument, builds the polynomials there by
 * recurrence and sums them with the given coefficients.
 */
#include "powder/chebyshev_background.h"

namespace powder {

double chebyshev_argument(const ChebyshevBackground& background, double x) {
  // The two ends must differ; with low 10 and high 110, x = 35 gives −0.5.
  return 2.0 * (x - background.low) / (background.high - background.low) - 1.0;
}

void chebyshev_values(const ChebyshevBackground& background, double x, std::vector<double>& values) {
  const double u = chebyshev_argument(background, x);
  values.resize(static_cast<size_t>(background.terms));
  if (values.empty()) return;
  values[0] = 1.0;
  if (values.size() > 1) values[1] = u;
  for (size_t k = 2; k < values.size(); ++k) values[k] = 2.0 * u * values[k - 1] - values[k - 2];
}

double background_at(const ChebyshevBackground& background, const std::vector<double>& coefficients, double x) {
  // A copy whose term count follows the coefficients, so background.terms plays no part here; no
  // coefficients give 0.
  ChebyshevBackground basis = background;
  basis.terms = static_cast<int>(coefficients.size());
  std::vector<double> values;
  chebyshev_values(basis, x, values);
  double sum = 0.0;
  for (size_t k = 0; k < values.size(); ++k) sum += coefficients[k] * values[k];
  return sum;
}

}  // namespace powder
