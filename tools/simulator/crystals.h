#pragma once
// The crystals the simulator can make a refinement of: for each space group its name
// as typed on the command line and written to the experiment file, the setting of
// gemmi's tables the simulated structure is built in (the origin choice where a type
// has two), the letter of the analysis's Laue-class menu, and the cell.

#include <string>
#include <vector>

#include "powder/reflection_list.h"

struct SimulatedCrystal {
  const char* name;     // Hermann-Mauguin symbol as typed on the command line
  const char* setting;  // the name of the setting in gemmi's tables
  char laue_letter;     // letter of the analysis' Laue-class menu
  powder::UnitCell cell;
};

const std::vector<SimulatedCrystal>& simulated_crystals();

// The crystal of that name (blanks are not significant: "Pbca" finds "P b c a"), or null.
const SimulatedCrystal* find_crystal(const std::string& name);

// The space group of the crystal in its setting.
const gemmi::SpaceGroup& space_group_of(const SimulatedCrystal& crystal);
