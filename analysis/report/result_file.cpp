/*
 * Builds the text of result.json as one ordered JSON object. The symbols array is filled first
 * from the ranked symbols, then moved into the object beside the run's parameters and diagnosis.
 * Floating-point values go through number, and the finished text is returned, not written to disk
 * here.
 */
#include "report/result_file.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "common/laue_classes.h"
#include "engine/base_integrals.h"
#include "vantrel_version.h"

namespace {

using json = nlohmann::ordered_json;  // the keys in the order documented

// JSON has no infinity and no NaN: such a value is null.
json number(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

// "P b  c  a  " as "P b c a".
std::string single_blanks(const char* text) {
  // A blank is kept only after a non-blank, which drops leading blanks and shortens runs; the last
  // loop removes the one that can remain at the end. "A(bc)-  -  " becomes "A(bc)- -".
  std::string symbol;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c != ' ' || (!symbol.empty() && symbol.back() != ' ')) symbol.push_back(*c);
  while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
  return symbol;
}

json absent_json(const AbsentReflection& r) {
  // A sigma of 0 makes the ratio infinite or NaN, so i_over_sigma is then null.
  return {{"h", r.reflection.hkl.h},
          {"k", r.reflection.hkl.k},
          {"l", r.reflection.hkl.l},
          {"intensity", number(r.reflection.intensity)},
          {"sigma", number(r.reflection.sigma)},
          {"i_over_sigma", number(r.significance())},
          {"shares_intensity", r.shares_intensity}};
}

}  // namespace

std::string result_file_text(const RunParameters& params, const EngineRun& run, const BlockRecords& records,
                             const LaueClassTable& table, const std::vector<RankedSymbol>& ranked) {
  const long ignored = count_ignored_integrals(run, records);

  // A default json would be written as null if nothing were pushed; json::array() gives []
  // instead. The same holds for the two lists inside the loop.
  json symbols = json::array();
  for (const RankedSymbol& symbol : ranked) {
    json strongest = json::array();
    for (const AbsentReflection& r : symbol.evidence.strongest) strongest.push_back(absent_json(r));
    json space_groups = json::array();
    for (const SpaceGroupSetting& g : symbol.space_groups)
      space_groups.push_back({{"name", g.hermann_mauguin}, {"number", g.number}});
    // row is a row number of the table from which ranked was built, so the caller must pass that
    // same table here.
    symbols.push_back({{"rank", symbol.rank},
                       {"symbol", single_blanks(table.row(symbol.row).text)},
                       {"score", number(symbol.score)},
                       {"absent_count", symbol.evidence.absent_count},
                       {"strongest_absent", std::move(strongest)},
                       {"space_groups", std::move(space_groups)}});
  }

  // A null result leaves the name empty, while the letter is still written.
  const LaueClass* laue = find_laue_class(table.letter);
  // A braced list becomes an object only while each element is a pair that starts with a string;
  // one element of another shape turns it into an array. tol is a fraction, so 0.03 is written as
  // tol_percent 3.
  const json result = {
      {"format", result_file_format},
      {"program", "vantrel"},
      {"version", VANTREL_VERSION},
      {"laue_class", {{"letter", std::string(1, table.letter)}, {"name", laue != nullptr ? laue->meaning : ""}}},
      {"parameters",
       {{"data_file", params.data_file_name},
        {"data_form", params.data_file_kind == DataFileKind::weight_form ? "weight" : "covariance"},
        {"sigma_multiply", number(params.sigma_multiply)},
        {"correlation_cutoff", number(params.correlation_cutoff)},
        {"max_monte_iteration", params.max_monte_iteration},
        {"tol_percent", number(params.tol * 100.0)},
        {"integration", run.integration == IntegrationMethod::orthant ? "orthant" : "sampling"}}},
      {"mean_prior", number(run.mean_prior)},
      {"diagnosis", {{"base_integrals", records.nbase()}, {"ignored_integrals", ignored}}},
      {"symbols", std::move(symbols)},
  };
  // Invalid UTF-8 (a data-file name in another encoding) is replaced, not thrown on.
  return result.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
