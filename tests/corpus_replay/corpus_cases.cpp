/*
 * Turns the .expect lists into test cases and keeps the files around a replayed run comparable.
 * Each list line passes through trimmed and parse_case into a CorpusCase; faults in a list travel
 * in its problem field instead of being thrown, so they surface as failures of a case or as
 * entries of list_mismatches. For a run, write_files fills the folder, input_files_in takes a
 * snapshot before the program starts, and changed_files compares the folder with that snapshot
 * afterwards.
 */
#include "corpus_cases.h"

#include "test_files.h"

#include <set>
#include <stdexcept>
#include <fstream>
#include <sstream>

void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.folder << "/" << c.file; }

std::filesystem::path corpus_root() { return std::filesystem::path(VANTREL_SOURCE_DIR) / "tests" / "corpus"; }

namespace {

std::string trimmed(const std::string& text) {
  // With '\r' among the blanks, a list with CRLF line ends parses like one with LF.
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

CorpusCase parse_case(const std::string& folder, const std::string& line) {
  CorpusCase c;
  c.folder = folder;
  std::istringstream in(line);
  std::string outcome, stream;
  in >> c.file >> outcome >> stream;
  // File, outcome and stream end at the first blank; the text is the rest of the line and may hold
  // several words.
  std::getline(in, c.text);
  c.text = trimmed(c.text);
  if (outcome == "stop")
    c.outcome = Outcome::stop;
  else if (outcome == "later-stop")
    c.outcome = Outcome::later_stop;
  else if (outcome == "run")
    c.outcome = Outcome::run;
  else
    c.problem = "unknown outcome \"" + outcome + "\"";
  if (stream == "stderr")
    c.to_stderr = true;
  else if (stream != "stdout")
    c.problem = "unknown stream \"" + stream + "\"";
  // A later check replaces an earlier problem: "x.asc stop" has an empty stream and no text, and
  // reports only "no expected text".
  if (c.text.empty()) c.problem = "no expected text";
  if (!c.problem.empty()) c.problem += " in the line \"" + line + "\" of " + folder + ".expect";
  return c;
}

}  // namespace

std::vector<CorpusCase> corpus_cases(const std::string& folder) {
  std::vector<CorpusCase> cases;
  std::ifstream in(corpus_root() / (folder + ".expect"));
  if (!in) {
    // A missing list yields one case with a problem, so a suite made from it fails rather than
    // having no tests.
    CorpusCase missing;
    missing.folder = folder;
    missing.file = "expect";
    missing.problem = "no list " + folder + ".expect";
    cases.push_back(missing);
    return cases;
  }
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = trimmed(line);
    if (t.empty() || t[0] == '#') continue;
    cases.push_back(parse_case(folder, t));
  }
  return cases;
}

std::vector<CorpusCase> corpus_cases(const std::vector<CorpusFolder>& folders) {
  std::vector<CorpusCase> all;
  for (const CorpusFolder& f : folders) {
    const std::vector<CorpusCase> cases = corpus_cases(f.folder);
    all.insert(all.end(), cases.begin(), cases.end());
  }
  return all;
}

const CorpusFolder& folder_named(const std::vector<CorpusFolder>& folders, const std::string& name) {
  for (const CorpusFolder& f : folders)
    if (name == f.folder) return f;
  // The reference returned above points into the caller's vector, which must outlive it.
  throw std::invalid_argument("no corpus folder " + name);
}

std::vector<std::string> list_mismatches(const std::string& folder) {
  std::multiset<std::string> files;
  // With the error code, a missing folder gives an empty iteration instead of an exception, and is
  // reported below as holding no files.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_root() / folder, ignored))
    if (entry.is_regular_file()) files.insert(entry.path().filename().string());
  std::vector<std::string> mismatches;
  if (files.empty()) mismatches.push_back(folder + " holds no files");
  std::multiset<std::string> listed;
  for (const CorpusCase& c : corpus_cases(folder)) {
    if (!c.problem.empty()) mismatches.push_back(c.problem);
    if (listed.count(c.file) > 0) mismatches.push_back(c.file + " is listed twice in " + folder + ".expect");
    if (files.count(c.file) == 0) mismatches.push_back(c.file + " is listed in " + folder + ".expect but not there");
    listed.insert(c.file);
  }
  for (const std::string& f : files)
    if (listed.count(f) == 0) mismatches.push_back(folder + "/" + f + " is not listed in " + folder + ".expect");
  return mismatches;
}

std::string case_name(const CorpusCase& c) {
  std::string name = c.folder + "_" + c.file;
  // For example, folder "hkl" and file "a-b.hkl" give "hkl_a_b_hkl". The cast matters because
  // isalnum is undefined for negative char values.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

void write_files(const std::filesystem::path& directory, const FileContents& files) {
  // The temporary stream closes at the end of each statement, so the content is written out before
  // a run starts; binary mode keeps line ends as given.
  for (const auto& [name, content] : files) std::ofstream(directory / name, std::ios::binary) << content;
}

FileContents input_files_in(const std::filesystem::path& directory, const std::vector<CorpusFolder>& folders) {
  FileContents files;
  // A missing file or a directory gets no entry, so changed_files doesn't check it later.
  for (const CorpusFolder& f : folders)
    if (std::filesystem::is_regular_file(directory / f.stands_for)) files[f.stands_for] = read_file(directory / f.stands_for);
  return files;
}

std::vector<std::string> changed_files(const std::filesystem::path& directory, const FileContents& files) {
  std::vector<std::string> changed;
  for (const auto& [name, content] : files) {
    const std::filesystem::path path = directory / name;
    if (!std::filesystem::is_regular_file(path) || read_file(path) != content) changed.push_back(name);
  }
  return changed;
}
