/*
 * Cuts a file into numbered lines and supplies the helpers that split a line into words or fixed
 * columns, parse them and report errors at the line last read. The splitting helpers return views
 * into the caller's text, so their results last only until that string changes, as it does when
 * next() refills it. KeyedValues holds its own strings, so what it keeps outlasts the line it came
 * from.
 */
#include "powder/text_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "powder/fortran_input.h"
#include "powder/input_error.h"

namespace powder {

TextLines::TextLines(const std::string& path) : path_(path) {
  std::error_code error;
  // On some platforms a directory opens like a file and fails only when read, so it is refused
  // first. The error_code overload does not throw; a missing path goes on to the open below.
  if (std::filesystem::is_directory(path, error)) throw_input_error(path, 0, "a directory", "a file to read");
  in_.open(path, std::ios::binary);
  if (!in_)
    throw_input_error(path, 0, "no file that can be opened (" + std::string(std::strerror(errno)) + ")",
                      "a readable file");
}

// Reads bytes straight from the stream buffer. A last line without LF is still returned, and an LF
// at the very end adds no empty line after it.
bool TextLines::next(std::string& line) {
  line.clear();
  std::streambuf* buffer = in_.rdbuf();
  int c = buffer->sbumpc();
  if (c == std::char_traits<char>::eof()) return false;
  // Counted only once a byte has been read, so at the end of the file the number still names the
  // last line.
  ++line_number_;
  while (c != std::char_traits<char>::eof() && c != '\n') {
    if (c == '\0') fail("a NUL byte in column " + std::to_string(line.size() + 1), "text (the file looks binary)");
    // Tested before the byte is added, so a line of exactly max_line_length bytes passes; a CR
    // before the LF counts towards it.
    if (line.size() == max_line_length)
      fail("a line longer than " + std::to_string(max_line_length) + " characters",
           "text lines (the file is binary or has lost its line ends)");
    line.push_back(static_cast<char>(c));
    c = buffer->sbumpc();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void TextLines::fail(const std::string& found, const std::string& expected) const {
  throw_input_error(path_, line_number_, found, expected);
}

std::string_view trim_blanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> blank_separated(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (true) {
    i = text.find_first_not_of(" \t", i);
    if (i == std::string_view::npos) break;
    // The last word has no blank after it: npos is cut to the text's size, and the next search
    // then ends the loop.
    const size_t end = std::min(text.find_first_of(" \t", i), text.size());
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

std::string_view columns(std::string_view record, size_t first, size_t width) {
  // substr throws when it starts beyond the end, but cuts a width that runs over: columns 8 to 15
  // of a 12-character record give its last 4 characters.
  if (first >= record.size()) return {};
  return record.substr(first, width);
}

std::string field_text(std::string_view field, size_t first, size_t width, std::string_view columns_word) {
  const std::string_view text = trim_blanks(field);
  return (text.empty() ? std::string("a blank field") : quoted(text)) + " in " + std::string(columns_word) + " " +
         std::to_string(first + 1) + "-" + std::to_string(first + width);
}

int64_t whole_number_word(std::string_view word, int64_t least, int64_t most, const TextLines& at,
                          const std::string& what, const std::string& lead) {
  // The word is parsed into 32 bits, so a larger `most` does not widen what is accepted.
  int32_t value = 0;
  if (!parse_fortran_int(word, value) || value < least || value > most)
    at.fail(quoted(word) + " as " + what,
            lead + "a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  return value;
}

void KeyedValues::add(const std::string& key, std::string value, const TextLines& at, const char* noun,
                      const std::string& place, const char* once) {
  // try_emplace leaves an existing entry untouched, so on a repeated key `kept` is the first one
  // and its line goes into the message.
  const auto [kept, fresh] = values_.try_emplace(key, KeyedValue{at.line_number(), std::move(value)});
  // powder:: since for a std::string the std::quoted of <iomanip> would match better.
  if (!fresh)
    at.fail("the " + std::string(noun) + " " + powder::quoted(key) + " again" + place,
            std::string(once) + " (it stands first at line " + std::to_string(kept->second.line) + ")");
}

// Null for an unknown key. The pointer stays valid while further keys are added, since a std::map
// does not move its entries.
const KeyedValue* KeyedValues::find(const std::string& key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? nullptr : &found->second;
}

bool begins_with_word(std::string_view text, std::string_view word) {
  if (text.substr(0, word.size()) != word) return false;
  if (text.size() == word.size()) return true;
  const char next = text[word.size()];
  return next == ' ' || next == '\t' || (next >= '0' && next <= '9');
}

}  // namespace powder
