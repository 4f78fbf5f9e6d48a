#pragma once
// Integral parts already computed for a base integral. Different extinction symbols
// often make the same reflections of a block absent; the sampled integral of that
// pattern is then computed once and remembered.

#include "engine/block_records.h"

// The value stored for the first row whose key equals key[1..n]; 0 when none does
// (the caller treats 0 as a miss).
double lookup_integral(const IntegralCacheEntry& entry, const IVector& key);

// Appends a row. A full entry stops the program.
void store_integral(IntegralCacheEntry& entry, const IVector& key, double value);
