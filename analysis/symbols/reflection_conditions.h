#pragma once
// Whether a reflection is allowed or systematically absent under a condition code, and
// the classification of all reflections of one base integral under a symbol.

#include <cstdint>

#include "driver/analysis_records.h"

// 1 when h k l is allowed under the 8-character condition code, 0 when absent.
int reflection_allowed(int32_t h, int32_t k, int32_t l, const char* code);

// Fills the any-absent flag, the allowed-member counts, the number of present groups
// and the packed representatives, further allowed members and further allowed counts
// of the symbol record.
void classify_base_integral(const char* code, const BaseIntegral& base, SymbolIntegral& symbol);
