#pragma once
// Whether a reflection is allowed or systematically absent under a condition code: the
// language of the codes of the extinction-symbol tables.

#include <cstdint>

// 1 when h k l is allowed under the 8-character condition code, 0 when absent.
int reflection_allowed(int32_t h, int32_t k, int32_t l, const char* code);
