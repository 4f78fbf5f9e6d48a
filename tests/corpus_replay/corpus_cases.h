#pragma once
// The corpus of malformed inputs (tests/corpus/): one folder per kind of input file,
// and beside each folder a list of what the program must do with each of its files,
// <folder>.expect, one line per file:
//
//   <file>  <outcome>  <stream>  <text>
//
// outcome: "stop" (the reader of this kind of file ends the program with status 1),
// "later-stop" (the reader accepts the file and a later step ends the program with
// status 1) or "run" (the program ends normally, status 0); stream: "stdout" or
// "stderr", where text must appear. Blank lines and lines starting with '#' are
// passed over. tests/corpus/base/ holds the valid files every replay starts from.

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// How a replayed run ends: stopped by the program with its inputs and earlier outputs
// kept (stop, later_stop), run to its end (run), or run through the front end whose
// analysis then stopped (analysis_stopped: the front end's files written, status 1).
enum class Outcome { stop, later_stop, run, analysis_stopped };

struct CorpusCase {
  std::string folder;
  std::string file;
  Outcome outcome = Outcome::stop;
  bool to_stderr = false;
  std::string text;
  std::string problem;  // a malformed line of the list: what is wrong with it
};

// A corpus folder and the input file of a run that each of its files stands in for.
struct CorpusFolder {
  const char* folder;
  const char* stands_for;
};

// Shown in test listings as the folder and the file.
void PrintTo(const CorpusCase& c, std::ostream* os);

std::filesystem::path corpus_root();

// The cases listed for the folder, in the order of its list.
std::vector<CorpusCase> corpus_cases(const std::string& folder);

// The cases of all the folders, folder after folder.
std::vector<CorpusCase> corpus_cases(const std::vector<CorpusFolder>& folders);

const CorpusFolder& folder_named(const std::vector<CorpusFolder>& folders, const std::string& name);

// What keeps the list of a folder from naming each of its files exactly once: a file
// without an expected outcome would never be replayed, a listed file that is not there
// would be a case that tests nothing. Empty when the list is right.
std::vector<std::string> list_mismatches(const std::string& folder);

// A test name made of the folder and the file name, letters, digits and '_' only.
std::string case_name(const CorpusCase& c);

// The files of a working directory as they were before a run: name and content.
using FileContents = std::map<std::string, std::string>;

// Writes each file with its content into the directory.
void write_files(const std::filesystem::path& directory, const FileContents& files);

// The files that the folders stand for, as they now are in the directory (those
// that are regular files there).
FileContents input_files_in(const std::filesystem::path& directory, const std::vector<CorpusFolder>& folders);

// The names among the files whose content in the directory now differs (or which are
// gone).
std::vector<std::string> changed_files(const std::filesystem::path& directory, const FileContents& files);
