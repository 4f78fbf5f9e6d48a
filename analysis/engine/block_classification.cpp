/*
 * Packs every group that keeps an allowed reflection into the next free slot of the symbol record,
 * while allowed_count stays indexed by the block's own group numbers.
 */
#include "engine/block_classification.h"

#include "symbols/reflection_conditions.h"

void classify_base_integral(const char* code, const BaseIntegral& base, SymbolIntegral& symbol) {
  symbol.any_absent = 0;
  symbol.n_present = 0;
  for (int32_t i = 1; i <= base.n; ++i) {
    const int32_t slot = symbol.n_present + 1;  // the slot this group fills if present
    int32_t allowed = reflection_allowed(base.h[i], base.k[i], base.l[i], code);
    if (allowed == 0) symbol.any_absent = 1;
    if (allowed == 1) {
      symbol.h[slot] = base.h[i];
      symbol.k[slot] = base.k[i];
      symbol.l[slot] = base.l[i];
    }
    for (int32_t j = 1; j <= base.member_count[i]; ++j) {
      const int32_t mh = base.member_h[i][j], mk = base.member_k[i][j], ml = base.member_l[i][j];
      const int result = reflection_allowed(mh, mk, ml, code);
      allowed += result;
      if (result == 0) {
        symbol.any_absent = 1;
      } else if (allowed == 1) {  // the first reflection was absent: this one represents the group
        symbol.h[slot] = mh;
        symbol.k[slot] = mk;
        symbol.l[slot] = ml;
      } else {
        // If the first reflection is absent and two further members are allowed, the earlier one
        // raises allowed to 1 and represents the group; the later raises it to 2 and lands in
        // column 1.
        symbol.member_h[slot][allowed - 1] = mh;
        symbol.member_k[slot][allowed - 1] = mk;
        symbol.member_l[slot][allowed - 1] = ml;
      }
    }
    symbol.allowed_count[i] = allowed;
    // A wholly absent group leaves n_present unchanged, so the next group takes its slot.
    if (allowed != 0) {
      symbol.n_present = slot;
      symbol.further_allowed[slot] = allowed - 1;
    }
  }
}
