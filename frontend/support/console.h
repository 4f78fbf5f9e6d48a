#pragma once
// The console of the front end. All of the front end reads standard input through
// read_console_line and writes with C stdio, so that the dialogue of the GSAS interface
// and that of the Laue class share one buffer.

#include <string>

// Reads one line without its line end. False at the end of input (or a read error)
// with nothing read.
bool read_console_line(std::string& line);
