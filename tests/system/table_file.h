#pragma once
// Reading back what a run leaves for judging it: the ranked column of table.asc (the
// symbols of the right-hand column in rank order with their scores) and the figures of
// merit of pawley_fit.txt.

#include <string>
#include <vector>

struct RankedSymbol {
  std::string symbol;  // 11 characters, blanks included
  double score = 0;
};

// The right-hand column of every row below the two heading lines and the empty line;
// empty when the text is not a table.
std::vector<RankedSymbol> ranked_symbols(const std::string& table_text);

// Position (from 1) of the symbol in the ranking, 0 when it is not there.
int rank_of(const std::vector<RankedSymbol>& ranking, const std::string& symbol);

// Score of the symbol, or NaN when it is not there.
double score_of(const std::vector<RankedSymbol>& ranking, const std::string& symbol);

// The value of the line "NAME = value" of the text (pawley_fit.txt), the first such
// line; NaN when there is none.
double fit_figure(const std::string& fit_text, const std::string& name);
