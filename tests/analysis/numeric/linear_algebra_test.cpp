// Cholesky factor, Jacobi eigen-decomposition and inverse with log-determinant of
// small symmetric matrices.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "console_capture.h"
#include "numeric/arrays.h"
#include "numeric/linear_algebra.h"
#include "numeric/program_stop.h"

namespace {

// A square matrix of the library with its size.
struct Square {
  // The size the loops run to, with valid indices 1 to n. It is an int beside the matrix because
  // the routines under test take it as a separate argument.
  int n;
  DMatrix m;
  explicit Square(int size) : n(size), m(dmatrix(size, size)) {}
  // Copies element by element over this object's own n, so the other matrix must be at least that
  // large. The tests keep such a copy because choldc and jacobi overwrite part of their input.
  void copy_from(const Square& other) {
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) m[i][j] = other.m[i][j];
  }
};

struct Vector {
  int n;
  DVector v;
  explicit Vector(int size) : n(size), v(dvector(size)) {}
};

// a = Q·diag(eigenvalues)·Qᵀ with Q orthogonal: a product of plane rotations through
// angles that mix every pair of coordinates, so no eigenvector lies along an axis.
void fill_with_known_spectrum(Square& a, const std::vector<double>& eigenvalues, std::vector<std::vector<double>>& q) {
  const int n = a.n;
  // Row and column 0 are padding, so that q shares the 1-based indices of a.m. The eigenvalues
  // stay 0-based, hence the k - 1 further down, and there must be at least n of them.
  q.assign(n + 1, std::vector<double>(n + 1, 0.0));
  for (int i = 1; i <= n; ++i) q[i][i] = 1.0;
  double angle = 0.3;
  // Visits each pair p < r once, with a new angle each time. For n = 6 that makes 15 rotations,
  // from 0.3 to 0.3 + 14 · 0.37 = 5.48 radians.
  for (int p = 1; p < n; ++p) {
    for (int r = p + 1; r <= n; ++r) {
      const double c = std::cos(angle), s = std::sin(angle);
      for (int i = 1; i <= n; ++i) {
        // Both old values are read before either is written, since each new element needs the two
        // of them.
        const double x = q[i][p], y = q[i][r];
        q[i][p] = c * x - s * y;
        q[i][r] = s * x + c * y;
      }
      angle += 0.37;
    }
  }
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= n; ++k) sum += q[i][k] * eigenvalues[k - 1] * q[j][k];
      a.m[i][j] = sum;
    }
  // Exactly symmetric, as the callers' blocks are.
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j < i; ++j) a.m[i][j] = a.m[j][i];
}

// All positive, as choldc and the logarithm of the determinant require, and unsorted. The number
// of entries sets the matrix size in the tests that use it, and 1e-3 makes the largest eigenvalue
// of the inverse 1000.
const std::vector<double> spectrum = {5.0, 2.0, 0.5, 3.0, 1e-3, 7.0};

TEST(Choldc, FactorReproducesTheMatrixAndLeavesUpperTriangle) {
  const int n = static_cast<int>(spectrum.size());
  Square a(n), original(n);
  std::vector<std::vector<double>> q;
  fill_with_known_spectrum(a, spectrum, q);
  original.copy_from(a);
  Vector p(n);
  choldc(a.m, n, p.v);
  // L holds p on its diagonal and a[j][i] below it.
  auto l = [&](int i, int j) { return i == j ? p.v[i] : (i > j ? a.m[i][j] : 0.0); };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= n; ++k) sum += l(i, k) * l(j, k);
      EXPECT_NEAR(sum, original.m[i][j], 1e-13) << i << "," << j;
      // The diagonal counts as upper triangle here: the diagonal of L goes to p, so a[i][i] must
      // keep its input value.
      if (j >= i) {
        EXPECT_EQ(a.m[i][j], original.m[i][j]) << "upper triangle changed at " << i << "," << j;
      }
    }
    // Flipping the sign of a whole column of L leaves L·Lᵀ the same, so the product above cannot
    // show a negative diagonal.
    EXPECT_GT(p.v[i], 0.0);
  }
}

std::string fatal_text(const char* message) {
  return std::string("Numerical Recipes run-time error...\n") + message + "\n...now exiting to system...\n";
}

// Sets both off-diagonal elements from a12, so the matrix is symmetric whichever triangle is read.
void factorise_2x2(double a11, double a12, double a22) {
  Square a(2);
  a.m[1][1] = a11;
  a.m[1][2] = a.m[2][1] = a12;
  a.m[2][2] = a22;
  Vector p(2);
  choldc(a.m, 2, p.v);
}

TEST(Choldc, NonPositivePivotStopsTheProgram) {
  EXPECT_STDERR_STOP(factorise_2x2(0.0, 1.0, 1.0), fatal_text("choldc failed"));
  // Indefinite: the second pivot is 1 - 4 < 0.
  EXPECT_STDERR_STOP(factorise_2x2(1.0, 2.0, 1.0), fatal_text("choldc failed"));
}

TEST(Jacobi, OneByOneNeedsNoRotation) {
  Square a(1), v(1), inv(1);
  Vector d(1);
  a.m[1][1] = 4.0;
  // Starts at a value no count can have, so the 0 expected below must have been written by jacobi.
  int nrot = -1;
  jacobi(a.m, 1, d.v, v.m, nrot);
  EXPECT_EQ(nrot, 0);
  EXPECT_EQ(d.v[1], 4.0);
  EXPECT_EQ(v.m[1][1], 1.0);

  double logdet = 0.0;
  // The matrix can be used again after jacobi, which leaves the diagonal alone; a 1 × 1 matrix has
  // nothing else.
  invert_with_log_det(a.m, inv.m, logdet, 1);
  EXPECT_EQ(inv.m[1][1], 0.25);
  EXPECT_EQ(logdet, std::log(4.0));
}

TEST(Jacobi, DiagonalMatrixKeepsItsOrderAndIdentityVectors) {
  // Unsorted and with a negative entry: sorting the eigenvalues or requiring positive ones would
  // fail this test.
  const double diagonal[] = {3.0, -1.0, 0.25, 8.0};
  Square a(4), v(4);
  Vector d(4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) a.m[i][j] = i == j ? diagonal[i - 1] : 0.0;
  int nrot = -1;
  jacobi(a.m, 4, d.v, v.m, nrot);
  EXPECT_EQ(nrot, 0);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(d.v[i], diagonal[i - 1]);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(v.m[i][j], i == j ? 1.0 : 0.0);
  }
}

TEST(Jacobi, FindsAKnownSpectrumWithOrthonormalEigenvectors) {
  const int n = static_cast<int>(spectrum.size());
  Square a(n), original(n), v(n);
  Vector d(n);
  std::vector<std::vector<double>> q;
  fill_with_known_spectrum(a, spectrum, q);
  original.copy_from(a);
  int nrot = 0;
  jacobi(a.m, n, d.v, v.m, nrot);
  EXPECT_GT(nrot, 0);

  // data() points at element 1, so this range covers d[1] to d[n]. Both lists are sorted because
  // the order in which jacobi returns the eigenvalues is not part of the check.
  std::vector<double> found(d.v.data(), d.v.data() + n), expected = spectrum;
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  for (int k = 0; k < n; ++k) EXPECT_NEAR(found[k], expected[k], 1e-13 * 7.0);

  for (int k = 1; k <= n; ++k) {
    for (int i = 1; i <= n; ++i) {
      // Column k is the eigenvector of d[k]: (a·v_k)_i = d[k]·v[i][k].
      double av = 0.0;
      // Multiplies by the saved copy, since jacobi may have overwritten the part of a above the
      // diagonal.
      for (int j = 1; j <= n; ++j) av += original.m[i][j] * v.m[j][k];
      EXPECT_NEAR(av, d.v[k] * v.m[i][k], 1e-13);
    }
    for (int l = 1; l <= n; ++l) {
      double dot = 0.0;
      for (int i = 1; i <= n; ++i) dot += v.m[i][k] * v.m[i][l];
      EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, 1e-14);
    }
  }
  // The diagonal and the lower triangle are left as they were.
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) EXPECT_EQ(a.m[i][j], original.m[i][j]);
}

void diagonalise_matrix_with_nan() {
  Square a(2), v(2);
  Vector d(2);
  a.m[1][1] = 1.0;
  a.m[2][2] = 1.0;
  a.m[1][2] = a.m[2][1] = std::numeric_limits<double>::quiet_NaN();
  int nrot = 0;
  jacobi(a.m, 2, d.v, v.m, nrot);
}

TEST(Jacobi, MatrixThatNeverConvergesStopsTheProgram) {
  // A NaN element is never rotated away and its sweep sum never reaches zero.
  EXPECT_STDERR_STOP(diagonalise_matrix_with_nan(), fatal_text("Too many iterations in routine JACOBI"));
}

TEST(InvertWithLogDet, InverseAndLogDeterminantOfAKnownSpectrum) {
  const int n = static_cast<int>(spectrum.size());
  Square a(n), original(n), inv(n);
  std::vector<std::vector<double>> q;
  fill_with_known_spectrum(a, spectrum, q);
  original.copy_from(a);
  double logdet = 0.0;
  invert_with_log_det(a.m, inv.m, logdet, n);

  double expected_logdet = 0.0;
  // The determinant is the product of the eigenvalues, here 0.105, so the expected logarithm is
  // about -2.254.
  for (double lambda : spectrum) expected_logdet += std::log(lambda);
  EXPECT_NEAR(logdet, expected_logdet, 1e-12);

  // inv = Q·diag(1/λ)·Qᵀ, independently of the order jacobi found the eigenvalues in.
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double expected = 0.0;
      for (int k = 1; k <= n; ++k) expected += q[i][k] * q[j][k] / spectrum[k - 1];
      EXPECT_NEAR(inv.m[i][j], expected, 1e-12 * 1e3) << i << "," << j;  // 1e3 = largest 1/λ
      double product = 0.0;
      // Multiplying by the saved input checks the inverse without relying on q or the listed
      // eigenvalues.
      for (int k = 1; k <= n; ++k) product += inv.m[i][k] * original.m[k][j];
      EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-11);
    }
}

}  // namespace
