/*
 * Looks at the first lines of a pattern file to tell GSAS raw from plain text, then gives the
 * matching reader the path alone, so that reader starts again from the top.
 */
#include "powder/pattern_file.h"

#include "powder/gsas_raw_file.h"
#include "powder/text_lines.h"
#include "powder/text_pattern.h"

namespace powder {

namespace {

bool passed_over(std::string_view line) {
  const std::string_view text = trim_blanks(line);
  return text.empty() || text[0] == '#';
}

}  // namespace

PatternFormat pattern_format_of(const std::string& path) {
  TextLines lines(path);
  std::string line;
  int significant = 0;
  while (significant < 2 && lines.next(line)) {
    if (passed_over(line)) continue;
    // Skipped only after the title: as the first significant line it counts as the title itself.
    if (significant == 1 && line.rfind("Instrument parameter", 0) == 0) continue;
    if (is_gsas_raw_header(line)) return PatternFormat::gsas_raw;
    ++significant;
  }
  return PatternFormat::plain_text;
}

PowderPattern read_pattern_file(const std::string& path, Abscissa abscissa, int bank) {
  if (pattern_format_of(path) == PatternFormat::gsas_raw) return read_gsas_raw_file(path, abscissa, bank);
  return read_text_pattern_file(path, abscissa, bank);
}

}  // namespace powder
