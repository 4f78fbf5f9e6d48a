/*
 * Builds the reflections, with |F|², that a simulated pattern is drawn from. list_reflections
 * takes indices, multiplicities and absences from the powder library and calls
 * structure_factor_squared for those not absent; that function sums over atoms and their symmetry
 * images, weighting each atom by scattering_amplitude.
 */
#include "reflections.h"

#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
}  // namespace

double scattering_amplitude(const Atom& atom, double d) {
  const std::array<double, 9>& f = atom.form_factor;
  if (f == std::array<double, 9>{}) return atom.scattering_length;
  const double s2 = 1.0 / (4.0 * d * d);
  return f[0] * std::exp(-f[1] * s2) + f[2] * std::exp(-f[3] * s2) + f[4] * std::exp(-f[5] * s2) +
         f[6] * std::exp(-f[7] * s2) + f[8];
}

double structure_factor_squared(const Miller& hkl, const std::vector<gemmi::Op>& operations,
                                const std::vector<Atom>& atoms, double d) {
  double re = 0.0, im = 0.0;
  for (const Atom& atom : atoms) {
    // The displacement factor acts on the amplitude, so |F|² carries it squared: B = 1 Å² at d = 1
    // Å gives exp(−0.25) = 0.78 here.
    double amplitude = scattering_amplitude(atom, d) * std::exp(-atom.b_iso / (4.0 * d * d));
    for (const gemmi::Op& op : operations) {
      // Phase of the image r' = R·r + t: 2π h·r'. The translations are whole numbers of
      // 1/DEN of a cell edge; the integer part of h·t is dropped before the cosine so
      // that large indices lose no precision.
      double phase = 0.0;
      int shift = 0;
      for (int i = 0; i < 3; ++i) {
        double coordinate = 0.0;
        for (int j = 0; j < 3; ++j) coordinate += op.rot[i][j] / gemmi::Op::DEN * atom.position[j];
        phase += hkl[i] * coordinate;
        shift += hkl[i] * op.tran[i];
      }
      // With DEN = 24, h = 3 and a half-edge translation of 12 give 36, which leaves 12, half a
      // turn. A negative remainder is harmless because the cosine and sine repeat every whole
      // turn.
      shift %= gemmi::Op::DEN;
      phase += static_cast<double>(shift) / gemmi::Op::DEN;
      re += amplitude * std::cos(2.0 * pi * phase);
      im += amplitude * std::sin(2.0 * pi * phase);
    }
  }
  return re * re + im * im;
}

std::vector<Reflection> list_reflections(const powder::UnitCell& cell, const gemmi::SpaceGroup& group,
                                         const std::vector<Atom>& atoms, double dmin, double dmax) {
  const std::vector<gemmi::Op> operations = group.operations().all_ops_sorted();
  std::vector<Reflection> list;
  for (const powder::ListedReflection& listed : powder::list_reflections(cell, group, dmin, dmax)) {
    Reflection r;
    r.hkl = listed.hkl;
    r.multiplicity = listed.multiplicity;
    r.d = listed.d;
    // The sum would leave a rounding residue for an absent reflection, while the pattern
    // simulation tests for exactly 0.
    r.f_squared = listed.absent ? 0.0 : structure_factor_squared(listed.hkl, operations, atoms, listed.d);
    list.push_back(r);
  }
  return list;
}
