#pragma once
// Shared parts of the programs that stand in for GSAS in the tests. Each stand-in is
// started as <dir>/<name> <experiment_name> in the working directory and first logs
// the call in standin_calls.log, so that a test can see which programs ran, in which
// order.

#include <string>

// The experiment name (the first argument; empty when there is none) after logging
// "<program> <experiment_name>".
std::string log_call(const char* program, int argc, char** argv);

// What a listing program answers to its three questions: the line that carries the
// histogram number and the letter expected on the other line.
struct ListingQuestions {
  const char* program;     // "hstdmp" or "reflist"
  int number_line;         // 1-based line of the histogram number
  const char* letter;      // "L" for hstdmp, "M" for reflist
};

// Reads the three answers from standard input; when they are as expected and the
// prepared listing <experiment>_<program>_<N>.lst exists, copies it to
// <experiment>.LST and returns 0. Otherwise writes a listing without its header line
// (as a failed GSAS program would) and returns 1.
int run_listing_standin(const ListingQuestions& questions, int argc, char** argv);
