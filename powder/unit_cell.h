#pragma once
// The metric of a crystal's cell: the spacing of the lattice planes h k l and the
// volume, in double precision.
//
// cos and sin of the cell angles are exact at 90° (0 and 1) and cos is exact at 120°
// (−1/2), so that reflections the metric makes equal (h k l and k h l of a tetragonal
// or hexagonal cell, the permutations of a cubic one) have spacings equal to the last
// bit; a listing sorted by spacing then keeps them in the order of their indices, and
// a peak model puts them at one position. Otherwise to the rounding of the reciprocal
// metric written out (a few units in the last place).

#include "common/reflection_listing.h"

namespace powder {

struct UnitCell {
  double a = 0.0, b = 0.0, c = 0.0;                 // Å
  double alpha = 90.0, beta = 90.0, gamma = 90.0;  // degrees
};

// d of h k l in Å, from 1/d² = h·G*·h; not a number for a cell without volume, and
// infinite for 0 0 0.
double d_spacing(const UnitCell& cell, const Hkl& hkl);

// The volume in Å³; 0 or not a number for angles that make no cell.
double cell_volume(const UnitCell& cell);

}  // namespace powder
