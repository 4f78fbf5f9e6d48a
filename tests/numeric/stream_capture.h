#pragma once
// Helpers for checking what the numerical library prints on standard output.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// Runs f with standard output sent to an anonymous temporary file and returns what it
// printed there.
template <class F>
std::string capture_stdout(F f) {
  std::fflush(stdout);
  std::FILE* sink = std::tmpfile();
  if (sink == nullptr) return "<no temporary file>";
  const int saved = dup(STDOUT_FILENO);
  dup2(fileno(sink), STDOUT_FILENO);
  f();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string text;
  std::rewind(sink);
  for (int c; (c = std::fgetc(sink)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(sink);
  return text;
}

// For the statement of a death test: standard output goes where standard error went
// (the stream the death test reads) and standard error goes nowhere, so the death
// test's pattern sees exactly what the program printed on standard output.
inline void show_only_stdout_to_death_test() {
  std::fflush(stdout);
  std::fflush(stderr);
  const int null = open("/dev/null", O_WRONLY);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  close(null);
}

// A death-test pattern that matches exactly the given text and nothing around it.
inline std::string exactly(const std::string& text) {
  std::string pattern = "^";
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern + "$";
}
