#include "powder/intensity_fit.h"

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "common/fixed_order_sum.h"
#include "powder/input_error.h"

namespace powder {

namespace {

using SparseMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
// Natural ordering keeps the intensities in position order ahead of the background: the
// factor of the banded block stays banded, and the background rows at the end take the
// Schur complement.
using Factor = Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::NaturalOrdering<int>>;

// A pivot below this fraction of its diagonal entry means the parameter is a combination
// of the ones before it, to within rounding.
constexpr double smallest_relative_pivot = 1e-11;

// The background polynomials at every point, row-major (points × terms).
struct BackgroundBasis {
  size_t terms = 0;
  std::vector<double> values;
  const double* at(size_t p) const { return values.data() + p * terms; }
  // The background's own block of the normal equations, which no shape parameter
  // changes: Σ w T_k T_m (lower triangle, row-major) and Σ w T_k y.
  std::vector<double> corner, projection;
};

BackgroundBasis background_basis(const FitPoints& points, const ChebyshevBackground& background) {
  BackgroundBasis basis;
  basis.terms = static_cast<size_t>(background.terms);
  basis.values.reserve(points.x.size() * basis.terms);
  std::vector<double> t;
  for (double x : points.x) {
    chebyshev_values(background, x, t);
    basis.values.insert(basis.values.end(), t.begin(), t.end());
  }
  const size_t terms = basis.terms;
  basis.corner.assign(terms * terms, 0.0);
  basis.projection.assign(terms, 0.0);
  for (size_t p = 0; p < points.x.size(); ++p) {
    const double w = points.weight[p];
    if (w == 0.0) continue;
    const double* tp = basis.at(p);
    for (size_t k = 0; k < terms; ++k) {
      basis.projection[k] += w * tp[k] * points.y[p];
      for (size_t m = 0; m <= k; ++m) basis.corner[k * terms + m] += w * tp[k] * tp[m];
    }
  }
  return basis;
}

// The normal equations of the linear parameters: intensities 0 ... n−1, then the
// background terms; the lower triangle is held.
struct NormalEquations {
  SparseMatrix matrix;
  Eigen::VectorXd rhs;
  Eigen::VectorXd diagonal;
};

double dot(const double* x, const double* y, size_t n) { return dot_in_fixed_order(x, y, n); }

NormalEquations normal_equations(const FitPoints& points, const BackgroundBasis& basis,
                                 const std::vector<ProfileColumn>& columns, const std::vector<bool>& optional) {
  const size_t n = columns.size(), terms = basis.terms, size = n + terms;
  std::vector<Eigen::Triplet<double, int>> entries;
  NormalEquations eq;
  eq.rhs = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(size));
  // The columns by their first point: those a column overlaps follow it in this order.
  // It is the intensities' own order but where a refined cell has let two close peaks
  // trade places.
  std::vector<size_t> order(n);
  for (size_t j = 0; j < n; ++j) order[j] = j;
  std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) { return columns[i].first < columns[j].first; });
  // Each column times the weights, once: its products with the others and with the
  // background terms then take one multiplication a point.
  std::vector<std::vector<double>> weighted(n);
  for (size_t j = 0; j < n; ++j) {
    const ProfileColumn& c = columns[j];
    weighted[j].resize(c.values.size());
    for (size_t p = c.first; p < c.end(); ++p) weighted[j][p - c.first] = points.weight[p] * c.values[p - c.first];
  }
  entries.reserve(n * (terms + 8) + terms * terms);
  for (size_t a = 0; a < n; ++a) {
    const size_t j = order[a];
    const ProfileColumn& cj = columns[j];
    const double* wj = weighted[j].data();
    for (size_t b = a; b < n && columns[order[b]].first < cj.end(); ++b) {
      const size_t l = order[b];
      const ProfileColumn& cl = columns[l];
      const size_t from = std::max(cj.first, cl.first), to = std::min(cj.end(), cl.end());
      const double sum = dot(wj + (from - cj.first), cl.values.data() + (from - cl.first), to - from);
      if (sum != 0.0 || l == j)
        entries.emplace_back(static_cast<int>(std::max(j, l)), static_cast<int>(std::min(j, l)), sum);
    }
  }
  std::vector<double> border(terms);
  for (size_t j = 0; j < n; ++j) {
    const ProfileColumn& cj = columns[j];
    std::fill(border.begin(), border.end(), 0.0);
    double projection = 0.0;
    for (size_t p = cj.first; p < cj.end(); ++p) {
      const double wc = weighted[j][p - cj.first];
      projection += wc * points.y[p];
      const double* t = basis.at(p);
      for (size_t k = 0; k < terms; ++k) border[k] += wc * t[k];
    }
    eq.rhs[static_cast<Eigen::Index>(j)] = projection;
    for (size_t k = 0; k < terms; ++k) entries.emplace_back(static_cast<int>(n + k), static_cast<int>(j), border[k]);
  }
  for (size_t k = 0; k < terms; ++k) {
    eq.rhs[static_cast<Eigen::Index>(n + k)] = basis.projection[k];
    for (size_t m = 0; m <= k; ++m)
      entries.emplace_back(static_cast<int>(n + k), static_cast<int>(n + m), basis.corner[k * terms + m]);
  }
  eq.matrix.resize(static_cast<int>(size), static_cast<int>(size));
  eq.matrix.setFromTriplets(entries.begin(), entries.end());
  // An optional intensity without points: 1 on its diagonal, nothing on its right-hand
  // side, so that it solves to 0 and touches nothing else.
  for (size_t j = 0; j < optional.size() && j < n; ++j)
    if (optional[j] && !(eq.matrix.coeff(static_cast<int>(j), static_cast<int>(j)) > 0.0))
      eq.matrix.coeffRef(static_cast<int>(j), static_cast<int>(j)) = 1.0;
  eq.diagonal = eq.matrix.diagonal();
  return eq;
}

std::string parameter_name(const ShapeModel& model, size_t intensities, size_t index) {
  if (index < intensities) return model.name ? model.name(index) : "intensity " + std::to_string(index + 1);
  return "background term " + std::to_string(index - intensities);
}

// Factors the normal matrix and gives the first parameter that no point determines, or
// that the ones before it already account for (its pivot all but 0); −1 when there is
// none.
long unsound_parameter(const NormalEquations& eq, Factor& factor) {
  for (Eigen::Index i = 0; i < eq.diagonal.size(); ++i)
    if (!(eq.diagonal[i] > 0.0)) return static_cast<long>(i);
  factor.compute(eq.matrix);
  const Eigen::VectorXd& pivots = factor.vectorD();
  for (Eigen::Index i = 0; i < pivots.size(); ++i)
    if (factor.info() != Eigen::Success || !(pivots[i] > smallest_relative_pivot * eq.diagonal[i]))
      return static_cast<long>(i);
  return -1;
}

[[noreturn]] void throw_singular(const NormalEquations& eq, const ShapeModel& model, size_t intensities, long index) {
  const std::string name = parameter_name(model, intensities, static_cast<size_t>(index));
  if (!(eq.diagonal[index] > 0.0))
    throw InputError("the least-squares fit is singular: no point of weight determines the " + name +
                     " (its peak lies where the points carry no weight): check the range and the standard "
                     "deviations of the pattern");
  throw InputError("the least-squares fit is singular: the " + name +
                   " cannot be told apart from the parameters before it: its peak overlaps others too "
                   "closely for the pattern to separate them (leave that part out with --range), or the "
                   "cell or the widths of the instrument file are wrong, or there are too many background "
                   "terms");
}

void calculated_pattern(const FitPoints& points, const BackgroundBasis& basis,
                        const std::vector<ProfileColumn>& columns, const LinearFit& fit, std::vector<double>& total,
                        std::vector<double>& background) {
  const size_t count = points.x.size();
  background.assign(count, 0.0);
  for (size_t p = 0; p < count; ++p) {
    const double* t = basis.at(p);
    double sum = 0.0;
    for (size_t k = 0; k < basis.terms; ++k) sum += fit.background[k] * t[k];
    background[p] = sum;
  }
  total = background;
  for (size_t j = 0; j < columns.size(); ++j)
    for (size_t p = columns[j].first; p < columns[j].end(); ++p)
      total[p] += fit.intensity[j] * columns[j].values[p - columns[j].first];
}

double chi_squared(const FitPoints& points, const std::vector<double>& calculated) {
  double sum = 0.0;
  for (size_t p = 0; p < calculated.size(); ++p) {
    const double r = points.y[p] - calculated[p];
    sum += points.weight[p] * r * r;
  }
  return sum;
}

// What one evaluation at θ gives: the columns, the factored normal matrix of the linear
// parameters, their solution, the calculated pattern and χ².
struct Evaluation {
  std::vector<ProfileColumn> columns;
  std::unique_ptr<Factor> factor = std::make_unique<Factor>();  // the solver cannot be moved
  LinearFit linear;
  std::vector<double> calculated, background;
};

void evaluate(const FitPoints& points, const BackgroundBasis& basis, const ShapeModel& model,
              const std::vector<double>& theta, Evaluation& e) {
  model.columns(theta, e.columns);
  NormalEquations eq;
  for (;;) {
    eq = normal_equations(points, basis, e.columns, model.optional);
    const long bad = unsound_parameter(eq, *e.factor);
    if (bad < 0) break;
    // An optional intensity whose tail in the range the others account for takes no
    // part, as one without points.
    const auto j = static_cast<size_t>(bad);
    if (j < e.columns.size() && j < model.optional.size() && model.optional[j] && !e.columns[j].values.empty()) {
      e.columns[j] = ProfileColumn{};
      continue;
    }
    throw_singular(eq, model, e.columns.size(), bad);
  }
  const Eigen::VectorXd solution = e.factor->solve(eq.rhs);
  const size_t n = e.columns.size();
  e.linear.intensity.assign(solution.data(), solution.data() + n);
  e.linear.background.assign(solution.data() + n, solution.data() + solution.size());
  calculated_pattern(points, basis, e.columns, e.linear, e.calculated, e.background);
  e.linear.chi_squared = chi_squared(points, e.calculated);
}

// The same for a trial step of the search: false, rather than a failure, where the step
// made the fit singular (a peak moved out of every point, a width went to nothing), so
// that the search takes a shorter step instead.
bool trial_evaluation(const FitPoints& points, const BackgroundBasis& basis, const ShapeModel& model,
                      const std::vector<double>& theta, Evaluation& e) {
  try {
    evaluate(points, basis, model, theta, e);
  } catch (const InputError&) {
    return false;
  }
  return std::isfinite(e.linear.chi_squared);
}

// The reduced normal equations of the free shape parameters at an evaluation (Kaufman's
// variable projection): S = JᵀWJ − MᵀN⁻¹M with M = AᵀWJ, A the linear design, and the
// gradient g = JᵀW(y − y_c) (AᵀW(y − y_c) is 0 at the linear solution).
struct ReducedSystem {
  Eigen::MatrixXd matrix;
  Eigen::VectorXd gradient;
};

ReducedSystem reduced_system(const FitPoints& points, const BackgroundBasis& basis, const ShapeModel& model,
                             const std::vector<double>& theta, const std::vector<size_t>& free, const Evaluation& e) {
  const size_t count = points.x.size(), m = free.size(), n = e.columns.size(), terms = basis.terms;
  std::vector<double> jacobian;
  model.jacobian(theta, free, e.linear.intensity, jacobian);
  ReducedSystem s;
  s.matrix = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(m), static_cast<Eigen::Index>(m));
  s.gradient = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(m));
  Eigen::MatrixXd cross = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(n + terms), static_cast<Eigen::Index>(m));
  for (size_t p = 0; p < count; ++p) {
    const double w = points.weight[p];
    if (w == 0.0) continue;
    const double* jp = jacobian.data() + p * m;
    const double r = points.y[p] - e.calculated[p];
    const double* t = basis.at(p);
    for (size_t a = 0; a < m; ++a) {
      s.gradient[static_cast<Eigen::Index>(a)] += w * jp[a] * r;
      for (size_t b = 0; b <= a; ++b) s.matrix(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(b)) += w * jp[a] * jp[b];
      for (size_t k = 0; k < terms; ++k)
        cross(static_cast<Eigen::Index>(n + k), static_cast<Eigen::Index>(a)) += w * t[k] * jp[a];
    }
  }
  for (size_t j = 0; j < n; ++j) {
    const ProfileColumn& c = e.columns[j];
    for (size_t p = c.first; p < c.end(); ++p) {
      const double wc = points.weight[p] * c.values[p - c.first];
      const double* jp = jacobian.data() + p * m;
      for (size_t a = 0; a < m; ++a) cross(static_cast<Eigen::Index>(j), static_cast<Eigen::Index>(a)) += wc * jp[a];
    }
  }
  const Eigen::MatrixXd projected = e.factor->solve(cross);
  const Eigen::MatrixXd correction = cross.transpose() * projected;
  for (size_t a = 0; a < m; ++a)
    for (size_t b = 0; b <= a; ++b) {
      const auto ia = static_cast<Eigen::Index>(a), ib = static_cast<Eigen::Index>(b);
      s.matrix(ia, ib) -= correction(ia, ib);
      s.matrix(ib, ia) = s.matrix(ia, ib);
    }
  return s;
}

// The free parameters, each moved by its step and held within its bounds.
std::vector<double> stepped(const std::vector<double>& theta, const std::vector<ShapeParameter>& parameters,
                            const std::vector<size_t>& free, const Eigen::VectorXd& step) {
  std::vector<double> next = theta;
  for (size_t a = 0; a < free.size(); ++a) {
    const ShapeParameter& q = parameters[free[a]];
    next[free[a]] = std::clamp(theta[free[a]] + step[static_cast<Eigen::Index>(a)], q.lower, q.upper);
  }
  return next;
}

// The rows and columns of the chosen parameters.
ReducedSystem subsystem(const ReducedSystem& s, const std::vector<size_t>& chosen) {
  const auto m = static_cast<Eigen::Index>(chosen.size());
  ReducedSystem sub{Eigen::MatrixXd(m, m), Eigen::VectorXd(m)};
  for (Eigen::Index a = 0; a < m; ++a) {
    sub.gradient[a] = s.gradient[static_cast<Eigen::Index>(chosen[static_cast<size_t>(a)])];
    for (Eigen::Index b = 0; b < m; ++b)
      sub.matrix(a, b) = s.matrix(static_cast<Eigen::Index>(chosen[static_cast<size_t>(a)]),
                                  static_cast<Eigen::Index>(chosen[static_cast<size_t>(b)]));
  }
  return sub;
}

// The matrix in units of its own diagonal, D^(−1/2) S D^(−1/2), whose diagonal is 1: the
// parameters' units (Å for a cell edge, centidegrees² for a width term) then no longer
// spread its entries over many orders, and its factor loses no digits to them. diagonal
// must be positive.
Eigen::MatrixXd unit_diagonal_form(const Eigen::MatrixXd& matrix, const Eigen::VectorXd& scale) {
  return scale.asDiagonal() * matrix * scale.asDiagonal();
}

// The diagonal of the inverse of a symmetric matrix with a positive diagonal; 0 where it
// is not positive definite.
Eigen::VectorXd inverse_diagonal(const Eigen::MatrixXd& matrix) {
  const Eigen::VectorXd scale = matrix.diagonal().cwiseSqrt().cwiseInverse();
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(unit_diagonal_form(matrix, scale));
  if (ldlt.info() != Eigen::Success || !ldlt.isPositive()) return Eigen::VectorXd::Zero(matrix.rows());
  const Eigen::MatrixXd inverse = ldlt.solve(Eigen::MatrixXd::Identity(matrix.rows(), matrix.cols()));
  return inverse.diagonal().cwiseProduct(scale).cwiseProduct(scale);
}

// Solves the damped reduced system (S + λ·diag S) δ = g, in the unit-diagonal form.
// False when it is not positive definite even so.
bool damped_step(const ReducedSystem& s, double lambda, Eigen::VectorXd& step) {
  const Eigen::VectorXd scale = s.matrix.diagonal().cwiseSqrt().cwiseInverse();
  Eigen::MatrixXd damped = unit_diagonal_form(s.matrix, scale);
  damped.diagonal().array() += lambda;
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(damped);
  if (ldlt.info() != Eigen::Success || !ldlt.isPositive()) return false;
  step = scale.cwiseProduct(ldlt.solve(scale.cwiseProduct(s.gradient)));
  return step.allFinite();
}

// Entries first ... end of N⁻¹·u, u the indicator of the run first ... last − 1: the
// forward solve from first (the unit lower factor leaves the entries before it at 0),
// the pivots, and the backward solve down to first only.
void inverse_run_tail(const Factor& factor, size_t first, size_t last, std::vector<double>& z) {
  const SparseMatrix& lower = factor.matrixL().nestedExpression();
  const Eigen::VectorXd& pivots = factor.vectorD();
  const auto size = static_cast<size_t>(lower.cols());
  z.assign(size, 0.0);
  for (size_t j = first; j < last; ++j) z[j] = 1.0;
  for (size_t c = first; c < size; ++c) {
    if (z[c] == 0.0) continue;
    for (SparseMatrix::InnerIterator it(lower, static_cast<int>(c)); it; ++it)
      if (static_cast<size_t>(it.row()) > c) z[static_cast<size_t>(it.row())] -= it.value() * z[c];
  }
  for (size_t c = first; c < size; ++c) z[c] /= pivots[static_cast<Eigen::Index>(c)];
  for (size_t c = size; c-- > first;) {
    double sum = z[c];
    for (SparseMatrix::InnerIterator it(lower, static_cast<int>(c)); it; ++it)
      if (static_cast<size_t>(it.row()) > c) sum -= it.value() * z[static_cast<size_t>(it.row())];
    z[c] = sum;
  }
}

// The runs of intensities reported as one: their first indices, and the end.
std::vector<size_t> run_starts(const std::vector<size_t>& sizes, size_t intensities) {
  std::vector<size_t> starts = {0};
  if (sizes.empty()) {
    for (size_t j = 1; j <= intensities; ++j) starts.push_back(j);
    return starts;
  }
  for (size_t n : sizes) starts.push_back(starts.back() + n);
  if (starts.back() != intensities)
    throw std::invalid_argument("the reported runs do not add up to the intensities of the fit");
  return starts;
}

IntensityCovariance intensity_covariance(const Factor& factor, const LinearFit& linear, const std::vector<size_t>& sizes,
                                         double smallest_correlation) {
  const std::vector<size_t> starts = run_starts(sizes, linear.intensity.size());
  const size_t runs = starts.size() - 1;
  IntensityCovariance covariance;
  covariance.intensity.resize(runs);
  covariance.sigma.resize(runs);
  covariance.following.resize(runs);
  std::vector<double> z;
  const auto run_sum = [&](size_t run) {
    double sum = 0.0;
    for (size_t l = starts[run]; l < starts[run + 1]; ++l) sum += z[l];
    return sum;
  };
  // From the last run back, so that the standard deviations of the runs after g are
  // known when its column of the inverse gives its covariances with them: one solve a run.
  for (size_t g = runs; g-- > 0;) {
    inverse_run_tail(factor, starts[g], starts[g + 1], z);
    covariance.sigma[g] = std::sqrt(run_sum(g));
    for (size_t l = starts[g]; l < starts[g + 1]; ++l) covariance.intensity[g] += linear.intensity[l];
    size_t last = g;
    std::vector<double> correlation;
    for (size_t h = g + 1; h < runs; ++h) {
      const double rho = run_sum(h) / (covariance.sigma[g] * covariance.sigma[h]);
      correlation.push_back(rho);
      if (std::fabs(rho) >= smallest_correlation) last = h;
    }
    correlation.resize(last - g);
    covariance.following[g] = std::move(correlation);
  }
  return covariance;
}

size_t weighted_point_count(const FitPoints& points) {
  return static_cast<size_t>(std::count_if(points.weight.begin(), points.weight.end(), [](double w) { return w > 0.0; }));
}

void figures_of_merit(const FitPoints& points, FitResult& result) {
  double wy2 = 0.0, absolute = 0.0, observed = 0.0;
  for (size_t p = 0; p < points.x.size(); ++p) {
    if (!(points.weight[p] > 0.0)) continue;
    wy2 += points.weight[p] * points.y[p] * points.y[p];
    absolute += std::fabs(points.y[p] - result.calculated[p]);
    observed += std::fabs(points.y[p]);
  }
  result.rwp = wy2 > 0.0 ? std::sqrt(result.linear.chi_squared / wy2) : 0.0;
  result.rp = observed > 0.0 ? absolute / observed : 0.0;
  const double freedom = static_cast<double>(result.weighted_points) - static_cast<double>(result.parameter_count);
  result.reduced_chi_squared = freedom > 0.0 ? result.linear.chi_squared / freedom : 0.0;
}

}  // namespace

std::vector<bool> indistinguishable_columns(const FitPoints& points, const std::vector<ProfileColumn>& columns,
                                            size_t first, size_t last, double smallest_pivot) {
  const auto n = static_cast<Eigen::Index>(last - first);
  Eigen::MatrixXd gram = Eigen::MatrixXd::Zero(n, n);
  for (Eigen::Index a = 0; a < n; ++a)
    for (Eigen::Index b = 0; b <= a; ++b) {
      const ProfileColumn& ca = columns[first + static_cast<size_t>(a)];
      const ProfileColumn& cb = columns[first + static_cast<size_t>(b)];
      double sum = 0.0;
      for (size_t p = std::max(ca.first, cb.first); p < std::min(ca.end(), cb.end()); ++p)
        sum += points.weight[p] * ca.values[p - ca.first] * cb.values[p - cb.first];
      gram(a, b) = gram(b, a) = sum;
    }
  // Each column against those kept before it: the pivot is what its normal equation
  // keeps once they are taken out, the Schur complement of the kept block.
  std::vector<bool> joins(static_cast<size_t>(n), false);
  std::vector<Eigen::Index> kept;
  for (Eigen::Index k = 0; k < n; ++k) {
    double pivot = gram(k, k);
    if (!kept.empty()) {
      const auto m = static_cast<Eigen::Index>(kept.size());
      Eigen::MatrixXd block(m, m);
      Eigen::VectorXd cross(m);
      for (Eigen::Index a = 0; a < m; ++a) {
        cross[a] = gram(kept[static_cast<size_t>(a)], k);
        for (Eigen::Index b = 0; b < m; ++b) block(a, b) = gram(kept[static_cast<size_t>(a)], kept[static_cast<size_t>(b)]);
      }
      pivot -= cross.dot(block.ldlt().solve(cross));
    }
    if (k > 0 && !(pivot > smallest_pivot * gram(k, k)))
      joins[static_cast<size_t>(k)] = true;
    else
      kept.push_back(k);
  }
  return joins;
}

LinearFit fit_linear(const FitPoints& points, const ShapeModel& model, const FitSettings& settings,
                     const std::vector<double>& theta) {
  const BackgroundBasis basis = background_basis(points, settings.background);
  Evaluation e;
  evaluate(points, basis, model, theta, e);
  return e.linear;
}

FitResult fit_pattern(const FitPoints& points, const ShapeModel& model, const FitSettings& settings,
                      const std::vector<ShapeParameter>& parameters) {
  const BackgroundBasis basis = background_basis(points, settings.background);
  std::vector<double> theta;
  std::vector<size_t> free;
  for (size_t i = 0; i < parameters.size(); ++i) {
    theta.push_back(std::clamp(parameters[i].value, parameters[i].lower, parameters[i].upper));
    if (parameters[i].free) free.push_back(i);
  }
  FitResult result;
  result.parameters = parameters;
  result.esd.assign(parameters.size(), 0.0);
  result.weighted_points = weighted_point_count(points);

  Evaluation current;
  evaluate(points, basis, model, theta, current);
  const size_t linear_count = current.columns.size() + basis.terms;
  result.parameter_count = linear_count + free.size();
  const double freedom = std::max(1.0, static_cast<double>(result.weighted_points) - static_cast<double>(result.parameter_count));

  // Levenberg–Marquardt on the free parameters. A parameter at a bound that the
  // gradient pushes further out stays there for the cycle. A cycle that no damping can
  // make lower in χ² ends the search: the parameters are then at the minimum to within
  // the rounding of the differences.
  double lambda = 1e-3;
  result.converged = free.empty();
  // The reduced system at the current θ, kept for the uncertainties below while no step
  // has moved θ since it was made (the search ends without a step when nothing can move
  // or no damping lowers χ²).
  std::optional<ReducedSystem> at_theta;
  while (!result.converged && result.cycles < settings.most_cycles) {
    ++result.cycles;
    at_theta = reduced_system(points, basis, model, theta, free, current);
    const ReducedSystem& full = *at_theta;
    std::vector<size_t> moving;  // places in free
    for (size_t a = 0; a < free.size(); ++a) {
      const ShapeParameter& q = parameters[free[a]];
      const auto i = static_cast<Eigen::Index>(a);
      const double g = full.gradient[i];
      if ((theta[free[a]] <= q.lower && g < 0.0) || (theta[free[a]] >= q.upper && g > 0.0)) continue;
      // A parameter that changes nothing (a width term whose width is held at 0) has
      // nothing to move it.
      if (!(full.matrix(i, i) > 0.0)) continue;
      moving.push_back(a);
    }
    if (moving.empty()) {
      result.converged = true;
      break;
    }
    const ReducedSystem system = subsystem(full, moving);
    std::vector<size_t> moving_free;
    for (size_t a : moving) moving_free.push_back(free[a]);
    const Eigen::VectorXd variance = inverse_diagonal(system.matrix) * (current.linear.chi_squared / freedom);
    bool improved = false;
    for (int attempt = 0; attempt < 12 && !improved; ++attempt) {
      Eigen::VectorXd step;
      if (damped_step(system, lambda, step)) {
        const std::vector<double> trial = stepped(theta, parameters, moving_free, step);
        Evaluation next;
        if (trial_evaluation(points, basis, model, trial, next) &&
            next.linear.chi_squared <= current.linear.chi_squared) {
          double largest = 0.0;
          for (size_t a = 0; a < moving_free.size(); ++a) {
            const double v = variance[static_cast<Eigen::Index>(a)];
            const double moved = std::fabs(trial[moving_free[a]] - theta[moving_free[a]]);
            largest = std::max(largest, v > 0.0 ? moved / std::sqrt(v) : 0.0);
          }
          const double drop = current.linear.chi_squared - next.linear.chi_squared;
          theta = trial;
          at_theta.reset();
          current = std::move(next);
          improved = true;
          lambda = std::max(lambda / 10.0, 1e-7);
          if (largest < settings.shift_over_esd || drop <= 1e-12 * current.linear.chi_squared) result.converged = true;
          continue;
        }
      }
      lambda *= 10.0;
    }
    if (!improved) result.converged = true;
    if (settings.progress) settings.progress(result.cycles, current.linear.chi_squared);
  }

  // The standard uncertainties of the shape parameters: the free block of the inverse of
  // the whole normal matrix, which is the inverse of the reduced one, scaled by the
  // reduced χ² as a refinement reports them.
  result.no_effect.assign(parameters.size(), false);
  if (!free.empty()) {
    if (!at_theta) at_theta = reduced_system(points, basis, model, theta, free, current);
    const ReducedSystem& full = *at_theta;
    std::vector<size_t> effective;
    for (size_t a = 0; a < free.size(); ++a) {
      const auto i = static_cast<Eigen::Index>(a);
      if (full.matrix(i, i) > 0.0)
        effective.push_back(a);
      else
        result.no_effect[free[a]] = true;
    }
    const Eigen::VectorXd variance =
        inverse_diagonal(subsystem(full, effective).matrix) * (current.linear.chi_squared / freedom);
    for (size_t a = 0; a < effective.size(); ++a) {
      const double v = variance[static_cast<Eigen::Index>(a)];
      result.esd[free[effective[a]]] = v > 0.0 ? std::sqrt(v) : 0.0;
    }
  }
  for (size_t i = 0; i < parameters.size(); ++i) result.parameters[i].value = theta[i];
  result.covariance = intensity_covariance(*current.factor, current.linear, settings.reported_runs, settings.smallest_correlation);
  result.calculated = std::move(current.calculated);
  result.background_curve = std::move(current.background);
  result.linear = std::move(current.linear);
  figures_of_merit(points, result);
  // The covariance in the units of the fit's own misfit, as the standard uncertainties of
  // a refinement are given: on simulated patterns whose peaks the model does not quite
  // follow, this brings the spread of I/σ of the absent reflections closer to 1.
  if (result.reduced_chi_squared > 0.0)
    for (double& sigma : result.covariance.sigma) sigma *= std::sqrt(result.reduced_chi_squared);
  return result;
}

}  // namespace powder
