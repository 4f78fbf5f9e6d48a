/*
 * Keeps an append-only list of integral values per block, searched from the oldest row; only rows
 * 1 to stored hold data.
 */
#include "engine/integral_cache.h"

#include <cstdio>

#include "engine/contact_address.h"
#include "numeric/program_stop.h"

double lookup_integral(const IntegralCacheEntry& entry, const IVector& key) {
  for (int32_t i = 1; i <= entry.stored; ++i) {
    const IVector& row = entry.keys[i];
    int32_t j = 1;
    while (j <= entry.n && key[j] == row[j]) ++j;
    if (j > entry.n) return entry.values[i];
  }
  return 0.0;
}

// Existing rows are not checked: a second row with the same key would never be returned, so look
// up first.
void store_integral(IntegralCacheEntry& entry, const IVector& key, double value) {
  if (entry.stored >= cache_capacity) {
    std::printf("\n\n*******************************************************\n");
    std::printf("Extreme situation has occurred in function store_integral()\n");
    std::printf("Please contact the author of this program: %s\n", maintainer_contact);
    std::printf("Thank you\n");
    std::printf("*******************************************************\n\n");
    stop_program();
  }
  entry.stored += 1;
  entry.values[entry.stored] = value;
  // Copied by element because the caller's key is the symbol's allowed_count, which the next
  // symbol overwrites.
  for (int32_t j = 1; j <= entry.n; ++j) entry.keys[entry.stored][j] = key[j];
}
