#pragma once
// Files of the working directory: whether one exists, moving and deleting one, and
// the output files the front end writes. Every file closes itself, also when a stop
// unwinds through the code that uses it.

#include <cstdio>
#include <string>

#include "common/file_handle.h"

// True when the file trimmed name + suffix exists.
bool file_exists(const std::string& name, const std::string& suffix);

// Moves file from to file to in the working directory, replacing to. True on success.
bool move_file(const std::string& from, const std::string& to);

// Deletes the file without asking; a missing file is no error.
void delete_file(const std::string& name);

// A file open for writing, with the path its messages name.
struct OutputFile {
  FileHandle handle;
  std::string path;
  std::FILE* get() const { return handle.get(); }
};

// Opens trimmed name + suffix for writing, replacing any old content. A file that
// cannot be opened stops the program with a message naming it.
OutputFile open_output_file(const std::string& name, const std::string& suffix);

// Closes a file written by the front end; a write that failed (a full disk, say) stops
// the program with a message naming the file.
void close_output_file(OutputFile& file);
