#pragma once
// The lines of a text file, one at a time, for the readers of pattern and instrument
// files. A line ends at LF; a CR before it is dropped, so DOS files read as UNIX ones.
// Bytes that no text file holds stop the read with an InputError naming the line: a
// NUL byte, or a line longer than max_line_length (a binary file, or one whose line
// ends were lost). The file is read as it is needed, so a huge file costs no more
// memory than its longest line.

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

class TextLines {
 public:
  static constexpr size_t max_line_length = 65536;

  // Opens the file; an InputError when it cannot be opened or is a directory.
  explicit TextLines(const std::string& path);

  // The next line without its line end; false at the end of the file.
  bool next(std::string& line);

  // The number of the line next() returned last (1 for the first).
  long line_number() const { return line_number_; }
  const std::string& path() const { return path_; }

  // An InputError at the line last read.
  [[noreturn]] void fail(const std::string& found, const std::string& expected) const;

 private:
  std::string path_;
  std::ifstream in_;
  long line_number_ = 0;
};

// The text without the blanks (spaces and tabs) at its ends.
std::string_view trim_blanks(std::string_view text);

// The words of the text that blanks separate.
std::vector<std::string_view> blank_separated(std::string_view text);

// Characters first to first + width - 1 (counted from 0) of a fixed-column record;
// what lies beyond the end of the record is blank, so the view is shorter or empty.
std::string_view columns(std::string_view record, size_t first, size_t width);

// A field of such a record as a message shows it: "a blank field" or the quoted text
// without its blanks, then "in COLUMNS A-B" with A and B counted from 1 (`columns_word`
// says which columns: "columns", or "value columns" when they count from a key).
std::string field_text(std::string_view field, size_t first, size_t width, std::string_view columns_word = "columns");

// The word as a whole number from least to most; otherwise an InputError at the line
// last read, found "WORD as WHAT", expected "LEADa whole number from LEAST to MOST".
int64_t whole_number_word(std::string_view word, int64_t least, int64_t most, const TextLines& at,
                          const std::string& what, const std::string& lead = "");

// The values of a file under their keys, each with the number of its line; each key
// stands once.
struct KeyedValue {
  long line = 0;
  std::string value;
};

class KeyedValues {
 public:
  // Keeps the value under the key, at the line `at` read last. A key kept already
  // stops the read: found "the NOUN "KEY" again" and the place, expected "ONCE (it
  // stands first at line N)".
  void add(const std::string& key, std::string value, const TextLines& at, const char* noun,
           const std::string& place, const char* once);

  const KeyedValue* find(const std::string& key) const;
  const std::map<std::string, KeyedValue>& all() const { return values_; }

 private:
  std::map<std::string, KeyedValue> values_;
};

// Whether the text begins with the word: the text is the word, or a blank or a
// digit follows it ("BANK 1", "TIME_MAP10").
bool begins_with_word(std::string_view text, std::string_view word);

}  // namespace powder
