/*
 * Factors, diagonalises and inverts symmetric matrices. Inversion runs jacobi first, then builds
 * the inverse and the log determinant from the eigenvalues and eigenvectors it leaves, so one
 * decomposition serves both. The Cholesky routine stands apart from that path. Callers size the
 * output arrays beforehand.
 */
#include "numeric/linear_algebra.h"

#include <cmath>

#include "numeric/program_stop.h"

void choldc(DMatrix& a, int n, DVector& p) {
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      double sum = a[i][j];
      // Columns before i are finished factor entries in both rows, while a[i][j] still holds
      // input, since results go only below the diagonal.
      for (int k = i - 1; k >= 1; --k) sum -= a[i][k] * a[j][k];
      if (i == j) {
        if (sum <= 0.0) fatal_error("choldc failed");
        p[i] = std::sqrt(sum);
      } else {
        a[j][i] = sum / p[i];
      }
    }
  }
}

namespace {

// One plane rotation of the pair (x, y), the elementary step of every Jacobi rotation.
inline void rotate(double& x, double& y, double s, double tau) {
  const double g = x;
  const double h = y;
  // Equals c·g − s·h, because 1 − s·tau = c.
  x = g - s * (h + g * tau);
  y = h + s * (g - h * tau);
}

}  // namespace

void jacobi(DMatrix& a, int n, DVector& d, DMatrix& v, int& nrot) {
  DVector b = dvector(n);
  DVector z = dvector(n);
  for (int p = 1; p <= n; ++p) {
    for (int q = 1; q <= n; ++q) v[p][q] = 0.0;
    v[p][p] = 1.0;
  }
  for (int p = 1; p <= n; ++p) {
    b[p] = d[p] = a[p][p];
    z[p] = 0.0;
  }
  nrot = 0;
  for (int sweep = 1; sweep <= 50; ++sweep) {
    double sm = 0.0;
    for (int p = 1; p <= n - 1; ++p)
      for (int q = p + 1; q <= n; ++q) sm += std::fabs(a[p][q]);
    if (sm == 0.0) return;
    // Large elements are rotated away first; from the fourth sweep on every nonzero one.
    const double threshold = sweep < 4 ? 0.2 * sm / (n * n) : 0.0;
    for (int p = 1; p <= n - 1; ++p) {
      for (int q = p + 1; q <= n; ++q) {
        const double g = 100.0 * std::fabs(a[p][q]);
        // After four sweeps an element negligible against both diagonal entries is
        // simply dropped.
        if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
          a[p][q] = 0.0;
        } else if (std::fabs(a[p][q]) > threshold) {
          double h = d[q] - d[p];
          double t;
          if (std::fabs(h) + g == std::fabs(h)) {
            // Theta is so large here that its square could overflow, and 1/(2·theta) already
            // equals t to rounding.
            t = a[p][q] / h;
          } else {
            const double theta = 0.5 * h / a[p][q];
            // The smaller root keeps the angle within 45 degrees. With diagonals 1 and 3 and
            // a[p][q] = 1, theta is 1 and t is 0.414, giving eigenvalues 0.586 and 3.414.
            t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
            if (theta < 0.0) t = -t;
          }
          const double c = 1.0 / std::sqrt(1 + t * t);
          const double s = t * c;
          const double tau = s / (1.0 + c);
          h = t * a[p][q];
          z[p] -= h;
          z[q] += h;
          d[p] -= h;
          d[q] += h;
          a[p][q] = 0.0;
          // Splitting j into three ranges keeps each access to a above the diagonal.
          for (int j = 1; j <= p - 1; ++j) rotate(a[j][p], a[j][q], s, tau);
          for (int j = p + 1; j <= q - 1; ++j) rotate(a[p][j], a[j][q], s, tau);
          for (int j = q + 1; j <= n; ++j) rotate(a[p][j], a[q][j], s, tau);
          for (int j = 1; j <= n; ++j) rotate(v[j][p], v[j][q], s, tau);
          ++nrot;
        }
      }
    }
    for (int p = 1; p <= n; ++p) {
      // Rebuilding d from the sweep's starting diagonal plus its summed changes keeps rounding
      // from piling up rotation by rotation.
      b[p] += z[p];
      d[p] = b[p];
      z[p] = 0.0;
    }
  }
  fatal_error("Too many iterations in routine JACOBI");
}

void invert_with_log_det(DMatrix& a, DMatrix& inv, double& logdet, int n) {
  DVector d = dvector(n);
  DMatrix v = dmatrix(n, n);
  int nrot = 0;
  jacobi(a, n, d, v, nrot);
  invert_from_eigen(d, v, inv, logdet, n);
}

void invert_from_eigen(const DVector& d, const DMatrix& v, DMatrix& inv, double& logdet, int n) {
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= n; ++k) sum += (v[j][k] * v[i][k]) / d[k];
      inv[i][j] = sum;
    }
  }
  logdet = 0.0;
  // Summing logarithms avoids the overflow or underflow that a product of eigenvalues could reach.
  for (int k = 1; k <= n; ++k) logdet += std::log(d[k]);
}
