#pragma once
// The reflections a fit of a cell gives intensities to: every reflection of the
// extinction-free space group of the Laue class with the lattice's centring, one of each
// set of equivalents, indexed as the analysis's conditions read a reflection list
// (powder/reflection_list.h lists them from gemmi's tables).
//
// The group comes from gemmi's tables too: of the settings of the class's crystal system
// (and unique axis) with the lattice's centring letter, the centrosymmetric ones whose
// operators carry no translations (so that the centring is their only condition), the
// one of fewest operators. For the tetragonal, trigonal, hexagonal and cubic classes that
// is the lower Laue class of the system (4/m, −3, 6/m, m−3): reflections that the higher
// class makes equivalent (h k l and k h l of 4/mmm) are listed apart and, standing at one
// d-spacing, share one intensity as an exact overlap, which loses nothing when they are
// equivalent and keeps them right when they are not. Trigonal and hexagonal cells are on
// hexagonal axes, a rhombohedral lattice in the obverse setting.

#include <string>
#include <vector>

#include "powder/pattern_model.h"
#include "powder/reflection_list.h"

// The centring letters the tables hold for the Laue class, in the order P A B C I F R
// ("PABCIF" for orthorhombic, "PI" for tetragonal, ...).
std::string offered_lattices(char laue_class);

// The metric of the class's cells (monoclinic by its unique axis).
powder::CellMetric cell_metric_of(char laue_class);

// A reflection of the cell: its listed member, multiplicity and d-spacing.
using CellReflection = powder::ListedReflection;

// The most reflections a fit takes: far beyond any powder pattern that can be resolved,
// and what a run holds in memory with ease.
constexpr size_t most_cell_reflections = 200000;

// Every reflection the centring allows with d from d_min to d_max (Å), by descending d.
// An InputError (powder/input_error.h) when the range holds more than
// most_cell_reflections, or more than the listing searches, which points to a wrong cell
// or range.
std::vector<CellReflection> cell_reflections(char laue_class, char lattice, const powder::UnitCell& cell, double d_min,
                                             double d_max);
