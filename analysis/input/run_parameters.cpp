#include "input/run_parameters.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/laue_classes.h"
#include "common/parameter_files.h"
#include "input/fatal_message.h"
#include "input/number_text.h"
#include "numeric/program_stop.h"

namespace {

// The files of the analysis are named by a directory prefix and a fixed name; the
// prefix is empty, so they live in the working directory.
constexpr const char* file_prefix = "";

std::string prefixed(const char* name) { return std::string(file_prefix) + name; }

// A parameter file being read, with the number of the line the next character is on,
// so that a value that cannot be read is reported at its line.
struct ParameterFile {
  std::FILE* file = nullptr;
  std::string name;
  int line = 1;
};

int next_char(ParameterFile& in) {
  const int c = std::getc(in.file);
  if (c == '\n') ++in.line;
  return c;
}

void skip_line(ParameterFile& in) {
  int c;
  do c = next_char(in);
  while (c != EOF && c != '\n');
}

void skip_lines(ParameterFile& in, int count) {
  for (int i = 0; i < count; ++i) skip_line(in);
}

// The line on which a value stands, and its text.
struct ValueLine {
  int number = 0;
  std::string text;
  bool at_end = false;  // the file ended before any text
};

// The text of the line on which the next value stands: white space, line ends
// included, is skipped, then the rest of that line is taken and its line feed read, so
// that the next value is sought from the following line. Empty at the end of the file.
ValueLine read_value_line(ParameterFile& in) {
  int c;
  do c = next_char(in);
  while (c != EOF && std::isspace(c));
  ValueLine value;
  value.number = in.line;
  value.at_end = c == EOF;
  while (c != EOF && c != '\n') {
    value.text.push_back(static_cast<char>(c));
    c = next_char(in);
  }
  return value;
}

// Where a value was sought and what stood there, for the detail line.
std::string found_at(const ParameterFile& in, const ValueLine& value) {
  if (value.at_end) return in.name + ": the file ends at line " + std::to_string(value.number) + ", before the value";
  return in.name + ", line " + std::to_string(value.number) + ": found " + quoted_input(value.text);
}

// What each value must be, for the detail line.
struct ValueName {
  const char* name;
  int line;              // on which the writer puts it
  const char* expected;  // after "expected "
};

constexpr ValueName sigma_multiply_value{"sigma_multiply", sigma_multiply_line,
                                         "a number at the start of the line, the factor on every standard deviation "
                                         "(vantrel_gsas writes 5)"};
constexpr ValueName correlation_cutoff_value{"correlation_cutoff", correlation_cutoff_line,
                                             "a number at the start of the line, the cutoff in percent (vantrel_gsas "
                                             "writes 40)"};
constexpr ValueName max_monte_iteration_value{"max_monte_iteration", max_monte_iteration_line,
                                              "a whole number of at least 1 at the start of the line (vantrel_gsas "
                                              "writes 500000)"};
constexpr ValueName tol_value{"TOL", tol_line,
                              "a number at the start of the line, the tolerance in percent (vantrel_gsas writes 2)"};

std::string value_detail(const ParameterFile& in, const ValueLine& line, const ValueName& value) {
  std::string detail = found_at(in, line) + "; expected " + value.expected;
  if (line.number != value.line)
    detail += ", on line " + std::to_string(value.line) + " (empty lines before it are passed over)";
  return detail;
}

[[noreturn]] void value_unreadable(const ParameterFile& in, const ValueLine& line, const ValueName& value,
                                   NumberText problem) {
  const std::string detail = value_detail(in, line, value);
  if (problem == NumberText::out_of_range)
    fatal_message_detailed(detail, "Couldn't read %s: the number is out of range.\n", value.name);
  fatal_message_detailed(detail, "Couldn't read %s.\n", value.name);
}

// The number at the start of the value's line; the explanation behind it is ignored.
template <class T>
T read_number(ParameterFile& in, const ValueName& name, NumberText (*parse)(std::string_view, T&),
              ValueLine* read = nullptr) {
  const ValueLine line = read_value_line(in);
  T value{};
  const NumberText status = parse(line.text, value);
  if (status != NumberText::valid) value_unreadable(in, line, name, status);
  if (read != nullptr) *read = line;
  return value;
}

double read_real(ParameterFile& in, const ValueName& name) { return read_number(in, name, parse_leading_real); }

bool is_trailing_junk(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0' || c == '\r'; }

// The name line is read whole, however long. A carriage return before the line feed
// (a file saved with DOS line ends) is stripped with the other trailing white space.
std::string read_data_file_name(ParameterFile& in) {
  std::string name;
  int c;
  while ((c = next_char(in)) != EOF && c != '\n' && c != '\0') name.push_back(static_cast<char>(c));
  // A NUL ends the name; what follows it on the line is no part of the next lines.
  if (c == '\0') skip_line(in);
  while (!name.empty() && is_trailing_junk(name.back())) name.pop_back();
  return name;
}

// At least one character must stand before the extension.
bool has_extension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension;
}

DataFileKind data_file_kind(const ParameterFile& in, const std::string& name) {
  if (has_extension(name, ".hkl")) return DataFileKind::covariance_form;
  if (has_extension(name, ".hkl_weight")) return DataFileKind::weight_form;
  std::printf("\n\n***********************************************************\n\n");
  std::printf("ERROR IN PARAMETER_INPUT.ASC FILE:\n");
  std::printf("  The input powder data file must have either the extension\n");
  std::printf("  .hkl or .hkl_weight.\n");
  std::printf("***********************************************************\n\n");
  print_input_detail(in.name + ", line " + std::to_string(data_file_line) + ": found " + quoted_input(name) +
                     "; expected the name of the reflection-intensity file, ending in .hkl (covariance form) or "
                     ".hkl_weight (weight form, as vantrel_gsas writes it)");
  stop_program();
}

void read_parameter_input(ParameterFile& in, RunParameters& params) {
  skip_lines(in, data_file_line - 1);
  params.data_file_name = read_data_file_name(in);
  params.data_file_kind = data_file_kind(in, params.data_file_name);
  skip_lines(in, laue_class_line - data_file_line - 1);
  const int letter = next_char(in);
  if (letter == EOF)
    fatal_message_detailed(in.name + ": the file ends at line " + std::to_string(in.line) +
                               "; expected the letter of the Laue class at the start of line " +
                               std::to_string(laue_class_line),
                           "Couldn't read laue_class.\n");
  params.laue_class = static_cast<char>(letter);
  if (letter != '\n') skip_line(in);
}

void read_advanced(ParameterFile& in, RunParameters& params) {
  skip_lines(in, sigma_multiply_line - 1);
  params.sigma_multiply = read_real(in, sigma_multiply_value);
  skip_lines(in, correlation_cutoff_line - sigma_multiply_line - 1);
  params.correlation_cutoff = read_real(in, correlation_cutoff_value);
  ValueLine iterations;
  params.max_monte_iteration = read_number(in, max_monte_iteration_value, parse_leading_int32, &iterations);
  // The sampler stops at the first iteration equal to the limit; a limit below 1 is
  // never reached, and a block whose estimate does not converge would sample forever.
  if (params.max_monte_iteration < 1)
    fatal_message_detailed(value_detail(in, iterations, max_monte_iteration_value),
                           "Couldn't read max_monte_iteration: it must be at least 1.\n");
  params.tol = read_real(in, tol_value);
  params.tol *= 0.01;  // written in percent, held as a fraction
}

}  // namespace

RunParameters read_run_parameters() {
  const std::string parameter_name = prefixed(parameter_input_file);
  const std::string advanced_name = prefixed(advanced_file);
  FileHandle parameter_file(open_or_die(parameter_name.c_str(), "r"));
  FileHandle advanced_file(open_or_die(advanced_name.c_str(), "r"));
  RunParameters params;
  ParameterFile parameters{parameter_file.get(), parameter_name};
  read_parameter_input(parameters, params);
  parameter_file.reset();
  ParameterFile advanced{advanced_file.get(), advanced_name};
  read_advanced(advanced, params);
  advanced_file.reset();
  return params;
}

const LaueClassTable& chosen_laue_class(const RunParameters& params) {
  if (find_laue_class(params.laue_class) == nullptr) {
    std::printf("laue_class_symbol not valid\n");
    std::string letters;
    for (const LaueClass& c : laue_classes) letters += letters.empty() ? std::string(1, c.letter) : std::string(", ") + c.letter;
    const std::string found = params.laue_class == '\n' ? std::string("an empty line")
                                                        : quoted_input(std::string_view(&params.laue_class, 1));
    print_input_detail(prefixed(parameter_input_file) + ", line " + std::to_string(laue_class_line) + ": found " +
                       found + "; expected one lower-case letter of a Laue class at the start of the line: " + letters +
                       " (vantrel --help says what each means)");
    stop_program();
  }
  return select_laue_class(params.laue_class);
}
