/*
 * Parses result text by its fixed layout and keeps no state between calls. The vector from
 * ranked_symbols carries the ranking in its order, which rank_of searches and score_of reads
 * through rank_of.
 */
#include "table_file.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

std::vector<RankedSymbol> ranked_symbols(const std::string& table_text) {
  std::vector<RankedSymbol> ranking;
  std::istringstream in(table_text);
  std::string line;
  for (int heading = 0; heading < 3; ++heading)
    if (!std::getline(in, line)) return {};
  // A row: "%10s %10.6g    |   %12s %10.6g"; with 11-character symbols the ranked
  // symbol starts five characters after the bar.
  while (std::getline(in, line)) {
    size_t bar = line.find('|');
    // A single malformed row, even a trailing blank line, discards the rows already read, so no
    // partial ranking is returned.
    if (bar == std::string::npos || line.size() < bar + 17) return {};
    RankedSymbol entry;
    entry.symbol = line.substr(bar + 5, 11);
    // With the bar at 25 the symbol fills 30 to 40 and this points at 41, the separating blank,
    // which strtod skips.
    const char* number = line.c_str() + bar + 16;
    char* end = nullptr;
    entry.score = std::strtod(number, &end);
    if (end == number) return {};
    ranking.push_back(entry);
  }
  return ranking;
}

int rank_of(const std::vector<RankedSymbol>& ranking, const std::string& symbol) {
  for (size_t i = 0; i < ranking.size(); ++i)
    if (ranking[i].symbol == symbol) return static_cast<int>(i + 1);
  return 0;
}

double score_of(const std::vector<RankedSymbol>& ranking, const std::string& symbol) {
  int rank = rank_of(ranking, symbol);
  // Rank 0 must be caught first, as subtracting 1 would index far outside the vector.
  return rank ? ranking[static_cast<size_t>(rank - 1)].score : std::nan("");
}

// The name must start the line; std::stod throws if no number follows the equals sign.
double fit_figure(const std::string& fit_text, const std::string& name) {
  std::istringstream in(fit_text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + " = ", 0) == 0) return std::stod(line.substr(name.size() + 3));
  return std::nan("");
}
