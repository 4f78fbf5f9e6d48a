#pragma once
// The reflections of a simulated crystal: every h k l of the Laue class in a d-spacing
// range, one per set of symmetry-equivalent reflections, with its multiplicity and the
// squared structure factor computed from the space-group operators, so that the
// systematic absences of the true group come out as zero by themselves.

#include <array>
#include <vector>

#include "space_groups.h"
#include "symmetry.h"

using Miller = std::array<int, 3>;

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

// d-spacing of h k l in the cell.
double d_spacing(const UnitCell& cell, const Miller& hkl);

// Volume of the cell, Å³.
double cell_volume(const UnitCell& cell);

// The rotation parts of the group with their negatives: the point group of the
// diffraction pattern, acting on a reflection as h' = h · R.
std::vector<std::array<std::array<int, 3>, 3>> laue_rotations(const std::vector<SymmetryOperator>& group);

// The member of h's equivalence class that stands for it in the list. Where a class
// holds a reflection of a special zone in a form the condition codes test (h = k, then
// h = -k), that one is chosen; otherwise one with no negative index, if any.
Miller representative(const Miller& hkl, const std::vector<std::array<std::array<int, 3>, 3>>& laue);

// Number of distinct reflections equivalent to h (Friedel mates included).
int multiplicity(const Miller& hkl, const std::vector<std::array<std::array<int, 3>, 3>>& laue);

double structure_factor_squared(const Miller& hkl, const std::vector<SymmetryOperator>& group,
                                const std::vector<Atom>& atoms, double d);

// Every class of reflections with dmin <= d <= dmax, sorted by descending d (ties by
// indices), 0 0 0 left out.
std::vector<Reflection> list_reflections(const UnitCell& cell, const std::vector<SymmetryOperator>& group,
                                         const std::vector<Atom>& atoms, double dmin, double dmax);
