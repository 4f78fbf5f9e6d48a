#pragma once
// The folders of the benchmarks of whole runs; the runs themselves go through the
// process runner of the tests (run_process), which times them.

#include <string>

// A fresh directory under the system's temporary folder.
std::string make_scratch_directory(const std::string& stem);

// Copies every regular file of one directory into another.
void copy_files(const std::string& from, const std::string& to);
