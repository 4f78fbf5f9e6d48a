#include "symbols/reflection_conditions.h"

namespace {

// Sums of indices are formed in 64 bits, so that no pair of 32-bit indices overflows;
// the remainder of a negative number is negative or zero, so divisibility holds for
// either sign.
bool divisible(int64_t value, int64_t divisor) { return value % divisor == 0; }
bool even(int64_t value) { return divisible(value, 2); }

bool centring_holds(char c, int64_t h, int64_t k, int64_t l) {
  switch (c) {
    case 'A': return even(k + l);
    case 'B': return even(h + l);
    case 'C': return even(h + k);
    case 'I': return even(h + k + l);
    case 'F': return even(h + k) && even(h + l) && even(k + l);
    case 'R': return divisible(-h + k + l, 3);  // obverse setting on hexagonal axes
    default: return true;
  }
}

// The diagonal zones hhl (and, for cubic codes, its permutations) and h-hl.
bool diagonal_holds(char c, int64_t h, int64_t k, int64_t l) {
  switch (c) {
    case 'l': return h != k || even(l);
    case '4': return h != k || divisible(2 * h + l, 4);
    case 'i': return h != -k || even(l);
    case 'e': return (h != k && h != -k) || even(l);
    case 'c': return (h != k || even(l)) && (h != l || even(k)) && (k != l || even(h));
    case 'b':
      return (h != k || divisible(2 * h + l, 4)) && (h != l || divisible(2 * h + k, 4)) &&
             (k != l || divisible(2 * k + h, 4));
    default: return true;
  }
}

// A principal zone with indices a, b in the order the zone is named (0kl: k, l; h0l:
// h, l; hk0: h, k). The characters name the index that must be even.
bool zone_holds(char c, char first_name, char second_name, int64_t a, int64_t b) {
  if (c == first_name) return even(a);
  if (c == second_name) return even(b);
  if (c == 's') return even(a + b);
  if (c == '4') return even(a) && divisible(a + b, 4);
  return true;
}

bool row_holds(char c, char name, int64_t index) {
  if (c == name) return even(index);
  if (c == '4') return divisible(index, 4);
  return true;
}

bool axis_row_holds(char c, int64_t l) {
  switch (c) {
    case 'l': return even(l);
    case '3': return divisible(l, 3);
    case '4': return divisible(l, 4);
    case '6': return divisible(l, 6);
    default: return true;
  }
}

}  // namespace

int reflection_allowed(int32_t h32, int32_t k32, int32_t l32, const char* code) {
  const int64_t h = h32, k = k32, l = l32;
  if (!centring_holds(code[0], h, k, l)) return 0;
  if ((h == k || h == l || k == l || h == -k) && !diagonal_holds(code[7], h, k, l)) return 0;
  if (h == 0 && !zone_holds(code[1], 'k', 'l', k, l)) return 0;
  if (k == 0 && !zone_holds(code[2], 'h', 'l', h, l)) return 0;
  if (l == 0 && !zone_holds(code[3], 'h', 'k', h, k)) return 0;
  if (k == 0 && l == 0 && !row_holds(code[4], 'h', h)) return 0;
  if (h == 0 && l == 0 && !row_holds(code[5], 'k', k)) return 0;
  if (h == 0 && k == 0 && !axis_row_holds(code[6], l)) return 0;
  return 1;
}
