#include "input/run_parameters.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/parameter_files.h"
#include "input/fatal_message.h"
#include "input/number_text.h"
#include "numeric/program_stop.h"

namespace {

// The files of the analysis are named by a directory prefix and a fixed name; the
// prefix is empty, so they live in the working directory.
constexpr const char* file_prefix = "";

std::string prefixed(const char* name) { return std::string(file_prefix) + name; }

void skip_line(std::FILE* file) {
  int c;
  do c = std::getc(file);
  while (c != EOF && c != '\n');
}

void skip_lines(std::FILE* file, int count) {
  for (int i = 0; i < count; ++i) skip_line(file);
}

// The text of the line on which the next value stands: white space, line ends
// included, is skipped, then the rest of that line is taken and its line feed read, so
// that the next value is sought from the following line. Empty at the end of the file.
std::string read_value_line(std::FILE* file) {
  int c;
  do c = std::getc(file);
  while (c != EOF && std::isspace(c));
  std::string line;
  while (c != EOF && c != '\n') {
    line.push_back(static_cast<char>(c));
    c = std::getc(file);
  }
  return line;
}

[[noreturn]] void value_unreadable(const char* name, NumberText problem) {
  if (problem == NumberText::out_of_range) fatal_message("Couldn't read %s: the number is out of range.\n", name);
  fatal_message("Couldn't read %s.\n", name);
}

// The number at the start of the value's line; the explanation behind it is ignored.
template <class T>
T read_number(std::FILE* file, const char* name, NumberText (*parse)(std::string_view, T&)) {
  const std::string line = read_value_line(file);
  T value{};
  const NumberText status = parse(line, value);
  if (status != NumberText::valid) value_unreadable(name, status);
  return value;
}

double read_real(std::FILE* file, const char* name) { return read_number(file, name, parse_leading_real); }
int32_t read_integer(std::FILE* file, const char* name) { return read_number(file, name, parse_leading_int32); }

bool is_trailing_junk(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0' || c == '\r'; }

// The name line is read whole, however long. A carriage return before the line feed
// (a file saved with DOS line ends) is stripped with the other trailing white space.
std::string read_data_file_name(std::FILE* file) {
  std::string name;
  int c;
  while ((c = std::getc(file)) != EOF && c != '\n' && c != '\0') name.push_back(static_cast<char>(c));
  // A NUL ends the name; what follows it on the line is no part of the next lines.
  if (c == '\0') skip_line(file);
  while (!name.empty() && is_trailing_junk(name.back())) name.pop_back();
  return name;
}

// At least one character must stand before the extension.
bool has_extension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension;
}

DataFileKind data_file_kind(const std::string& name) {
  if (has_extension(name, ".hkl")) return DataFileKind::covariance_form;
  if (has_extension(name, ".hkl_weight")) return DataFileKind::weight_form;
  std::printf("\n\n***********************************************************\n\n");
  std::printf("ERROR IN PARAMETER_INPUT.ASC FILE:\n");
  std::printf("  The input powder data file must have either the extension\n");
  std::printf("  .hkl or .hkl_weight.\n");
  std::printf("***********************************************************\n\n");
  stop_program();
}

void read_parameter_input(std::FILE* file, RunParameters& params) {
  skip_lines(file, data_file_line - 1);
  params.data_file_name = read_data_file_name(file);
  params.data_file_kind = data_file_kind(params.data_file_name);
  skip_lines(file, laue_class_line - data_file_line - 1);
  const int letter = std::getc(file);
  if (letter == EOF) fatal_message("Couldn't read laue_class.\n");
  params.laue_class = static_cast<char>(letter);
  if (letter != '\n') skip_line(file);
}

void read_advanced(std::FILE* file, RunParameters& params) {
  skip_lines(file, sigma_multiply_line - 1);
  params.sigma_multiply = read_real(file, "sigma_multiply");
  skip_lines(file, correlation_cutoff_line - sigma_multiply_line - 1);
  params.correlation_cutoff = read_real(file, "correlation_cutoff");
  params.max_monte_iteration = read_integer(file, "max_monte_iteration");
  // The sampler stops at the first iteration equal to the limit; a limit below 1 is
  // never reached, and a block whose estimate does not converge would sample forever.
  if (params.max_monte_iteration < 1) fatal_message("Couldn't read max_monte_iteration: it must be at least 1.\n");
  params.tol = read_real(file, "TOL");
  params.tol *= 0.01;  // written in percent, held as a fraction
}

}  // namespace

RunParameters read_run_parameters() {
  const std::string parameter_name = prefixed(parameter_input_file);
  const std::string advanced_name = prefixed(advanced_file);
  FileHandle parameter_file(open_or_die(parameter_name.c_str(), "r"));
  FileHandle advanced_file(open_or_die(advanced_name.c_str(), "r"));
  RunParameters params;
  read_parameter_input(parameter_file.get(), params);
  parameter_file.reset();
  read_advanced(advanced_file.get(), params);
  advanced_file.reset();
  return params;
}
