#pragma once
// The reflections of a block under an extinction symbol: which are allowed, which
// groups stay present, and what represents each present group.

#include "engine/block_records.h"

// Fills the any-absent flag, the allowed-member counts, the number of present groups
// and the packed representatives, further allowed members and further allowed counts
// of the symbol record of base, for the symbol with this 8-character condition code.
void classify_base_integral(const char* code, const BaseIntegral& base, SymbolIntegral& symbol);
