/*
 * Logs calls and answers three-line listing dialogues from prepared files. A listing run logs its
 * call first, then reads standard input, checks the answers and copies the matching prepared
 * listing to the experiment's .LST. Every mismatch ends in write_failure_listing, whose return
 * value of 1 becomes the exit status.
 */
#include "standin_common.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Carriage returns count as blanks here, so answers with CRLF line ends still match.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The whole text must be the number: "12" passes, while "12x", "12 " and an empty text fail, which
// is why answers are trimmed first.
bool parse_number(const std::string& text, int& number) {
  std::istringstream in(text);
  in >> number;
  return !in.fail() && in.eof();
}

int write_failure_listing(const std::string& experiment, const std::string& reason) {
  std::ofstream out(experiment + ".LST");
  out << " Stand-in GSAS program: the listing could not be made\n";
  out << " " << reason << "\n";
  out << "\n";
  return 1;
}

}  // namespace

std::string log_call(const char* program, int argc, char** argv) {
  const std::string experiment = argc > 1 ? argv[1] : "";
  std::ofstream log("standin_calls.log", std::ios::app);
  log << program << " " << experiment << "\n";
  return experiment;
}

int run_listing_standin(const ListingQuestions& questions, int argc, char** argv) {
  const std::string experiment = log_call(questions.program, argc, argv);
  std::string answers[3];
  // The answers as they came, for the tests: the front end's own response file is
  // gone once its run has ended.
  std::ofstream heard("standin_answers.txt");
  for (std::string& answer : answers) {
    if (!std::getline(std::cin, answer)) return write_failure_listing(experiment, "missing answers");
    heard << answer << "\n";
    answer = trimmed(answer);
  }
  // With number_line 2 the answers "L", "3", "0" put the letter in answers[0] and the number in
  // answers[1].
  const int letter_line = questions.number_line == 1 ? 2 : 1;
  int histogram = 0;
  if (answers[letter_line - 1] != questions.letter || answers[2] != "0" ||
      !parse_number(answers[questions.number_line - 1], histogram))
    return write_failure_listing(experiment, "unexpected answers");

  const std::string prepared =
      experiment + "_" + questions.program + "_" + std::to_string(histogram) + ".lst";
  // The error_code overload reports a missing prepared file as a value instead of throwing, so it
  // can become a failure listing.
  std::error_code error;
  std::filesystem::copy_file(prepared, experiment + ".LST", std::filesystem::copy_options::overwrite_existing,
                             error);
  if (error) return write_failure_listing(experiment, "no prepared listing " + prepared);
  return 0;
}
