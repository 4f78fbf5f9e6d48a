#pragma once
// The one way the powder library reports bad input. Every reader of a pattern or an
// instrument file throws an InputError whose message names the file, the line (when
// there is one), what was found there and what was expected; the programs catch it,
// print what() and end with status 1.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws "FILE, line N: found FOUND; expected EXPECTED" (without ", line N" when
// line is 0: a fault of the file as a whole).
[[noreturn]] void throw_input_error(const std::string& file, long line, const std::string& found,
                                    const std::string& expected);

// Throws "FILE: found the banks 1, 2; expected bank N": the file holds banks, and not
// the one asked for.
[[noreturn]] void throw_missing_bank(const std::string& file, const std::vector<int>& banks, int bank);

// A piece of the input as a message shows it: in double quotes, cut after 40
// characters, with control bytes and bytes outside ASCII written as \xHH so that junk
// cannot garble the console.
std::string quoted(std::string_view text);

// A number as a message shows it: up to ten significant digits, no trailing zeros.
std::string shown(double value);

// Whole numbers as a message lists them: "1, 2, 5".
std::string listed(const std::vector<int>& numbers);

}  // namespace powder
