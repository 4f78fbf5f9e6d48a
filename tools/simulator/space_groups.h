#pragma once
// The space groups the simulator can make a refinement of: generators typed from the
// standard tables (general positions, the centring vectors as pure translations), the
// cell of the simulated crystal, and the Laue class in which a refinement without
// extinction conditions lists the reflections.

#include <string>
#include <vector>

#include "symmetry.h"

struct UnitCell {
  double a = 0, b = 0, c = 0;             // Å
  double alpha = 90, beta = 90, gamma = 90;  // degrees
};

struct SpaceGroupEntry {
  const char* name;                     // Hermann-Mauguin symbol as typed on the command line
  char laue_letter;                     // letter of the analysis' Laue-class menu
  int order;                            // operators in the conventional cell, centring included
  std::vector<const char*> generators;  // coordinate triplets
  UnitCell cell;                        // the simulated crystal's cell
};

const std::vector<SpaceGroupEntry>& space_group_catalogue();

// The entry of that name (blanks are not significant: "Pbca" finds "P b c a"), or null.
const SpaceGroupEntry* find_space_group(const std::string& name);

// Every operator of the group in the conventional cell.
std::vector<SymmetryOperator> expand_space_group(const SpaceGroupEntry& entry);
