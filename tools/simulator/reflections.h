#pragma once
// The reflections of a simulated crystal: every h k l of the Laue class in a d-spacing
// range, one per set of symmetry-equivalent reflections, with its multiplicity
// (powder/reflection_list.h, from gemmi's tables), and the squared structure factor
// computed from the space group's operations; a systematically absent reflection has
// |F|² = 0 exactly.

#include <array>
#include <vector>

#include "powder/reflection_list.h"

using Miller = Hkl;

struct Atom {
  std::array<double, 3> position{};  // fractional coordinates
  double scattering_length = 0;      // fm, for neutrons
  double b_iso = 0;                  // Å², isotropic displacement
  // X-ray form factor f(s) = Σ a_i exp(−b_i s²) + c with s = sin θ/λ = 1/2d, as the
  // coefficients a1 b1 a2 b2 a3 b3 a4 b4 c; all 0 for neutrons, where the scattering
  // length serves.
  std::array<double, 9> form_factor{};
};

// The atom's scattering amplitude at spacing d without the displacement factor:
// its X-ray form factor (electrons) where it has one, else its scattering length.
double scattering_amplitude(const Atom& atom, double d);

struct Reflection {
  Miller hkl{};
  int multiplicity = 0;
  double d = 0;           // Å
  double f_squared = 0;   // |F|², fm² (neutrons) or electrons² (X-rays)
};

// |F|² of h k l summed over the atoms and over every operation of the group, centring
// included (gemmi's GroupOps::all_ops_sorted, in that order): for an absent reflection
// the images cancel to the rounding of the sum.
double structure_factor_squared(const Miller& hkl, const std::vector<gemmi::Op>& operations,
                                const std::vector<Atom>& atoms, double d);

// Every class of reflections with dmin <= d <= dmax, sorted by descending d (ties by
// indices), 0 0 0 left out, with |F|² (0 for the absent ones).
std::vector<Reflection> list_reflections(const powder::UnitCell& cell, const gemmi::SpaceGroup& group,
                                         const std::vector<Atom>& atoms, double dmin, double dmax);
