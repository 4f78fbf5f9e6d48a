/*
 * Turns a plain text file into a pattern in one pass: each line loses its comment, is split at
 * blanks, parsed and handed to add_point. The first line of points fixes the column count, which
 * later lines must match and which decides whether σ is read or computed.
 */
#include "powder/text_pattern.h"

#include <vector>

#include "powder/fortran_input.h"
#include "powder/input_error.h"
#include "powder/pattern_points.h"
#include "powder/text_lines.h"

namespace powder {

namespace {

std::string columns_text(size_t n) { return std::to_string(n) + (n == 1 ? " column" : " columns"); }

}  // namespace

PowderPattern read_text_pattern_file(const std::string& path, Abscissa abscissa, int bank) {
  TextLines lines(path);
  // The file is opened first, so an unreadable path is reported ahead of a wrong bank.
  if (bank != 1)
    throw_input_error(path, 0, "a plain text pattern, which holds one bank",
                      "bank 1 (bank " + std::to_string(bank) + " was asked for)");
  PowderPattern pattern;
  pattern.source = path;
  pattern.format = PatternFormat::plain_text;
  pattern.abscissa = abscissa;
  size_t columns_wanted = 0;
  bool described = false;
  std::string line;
  while (lines.next(line)) {
    const size_t hash = line.find('#');
    // Only a comment with nothing but blanks before it can be the description. A bare '#' counts
    // too and leaves it empty.
    if (hash != std::string::npos && !described && trim_blanks(std::string_view(line).substr(0, hash)).empty()) {
      pattern.description = std::string(trim_blanks(std::string_view(line).substr(hash + 1)));
      described = true;
    }
    // Without a '#', hash is npos and substr takes the whole line.
    const std::string_view data = trim_blanks(std::string_view(line).substr(0, hash));
    if (data.empty()) continue;
    // Tested after the comment is cut off, so commas in comments are allowed.
    if (data.find(',') != std::string_view::npos)
      lines.fail("a comma in " + quoted(data), "numbers separated by blanks (a decimal comma is not read)");
    const std::vector<std::string_view> words = blank_separated(data);
    if (columns_wanted == 0) {
      if (words.size() != 2 && words.size() != 3)
        lines.fail(columns_text(words.size()) + " in " + quoted(data), "x y or x y sigma");
      columns_wanted = words.size();
    } else if (words.size() != columns_wanted) {
      lines.fail(columns_text(words.size()) + " in " + quoted(data),
                 columns_text(columns_wanted) + ", as on the first line of points");
    }
    // The column checks above hold words to 2 or 3, so v cannot be overrun.
    double v[3] = {0.0, 0.0, 0.0};
    for (size_t i = 0; i < words.size(); ++i)
      if (!parse_plain_double(words[i], v[i]))
        lines.fail(quoted(words[i]) + " in column " + std::to_string(i + 1), "a number");
    add_point(pattern, v[0], v[1], columns_wanted == 3 ? v[2] : counting_sigma(v[1]), lines);
  }
  if (pattern.x.empty()) throw_input_error(path, 0, "no points", "lines of x y or x y sigma");
  pattern.layout = columns_wanted == 3 ? "x y sigma" : "x y";
  return pattern;
}

}  // namespace powder
