#include "gsas/listing_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "support/abscissa_units.h"
#include "support/files.h"
#include "powder/fortran_input.h"
#include "support/fortran_output.h"
#include "common/program_stop.h"
#include "support/record_file.h"

namespace {

// A listing that a failed GSAS program never wrote is opened as an empty file (and
// left behind empty), so that the reader reports the missing header.
RecordFile open_listing(const std::string& path) {
  if (!file_exists(path, "")) {
    std::FILE* created = std::fopen(path.c_str(), "w");
    if (created != nullptr) std::fclose(created);
  }
  return open_record_file(path);
}

void skip_to_header(RecordFile& file, std::string_view header, const char* missing_line) {
  std::string record;
  while (next_record(file, record))
    if (columns(record, 1, 6) == header) return;
  stop_on_early_end(file, missing_line);
}

// True when the columns start with an integer: the mark of a data line.
bool starts_with_number(std::string_view text, int32_t& number) {
  FreeFormatCursor cursor = free_format_cursor(text);
  return read_free_int(cursor, number) == FreeRead::value;
}

// The stop beyond the limit keeps the message that scripts look for, for reflections
// too, and then says which limit it was.
[[noreturn]] void stop_on_limit(const RecordFile& file, int32_t limit, const char* entries) {
  print_stop_line("Sorry maximum number of points exceeded");
  print_stop_line(file.name + " lists more than " + std::to_string(limit) + " " + entries + ", the most the front end takes");
  stop_program(1);
}

template <class T>
void make_room(OneBased<T>& array, int32_t capacity) {
  if (array.size() < capacity) array.resize(capacity);
}

// Room for entry `next` in arrays that hold `size` entries: a full array doubles, as
// a growing array does, but never past the limit.
int32_t room_for(int32_t next, int32_t size, int32_t limit) {
  if (next <= size) return size;
  const int64_t doubled = 2 * static_cast<int64_t>(size > 0 ? size : 1);
  return static_cast<int32_t>(doubled < limit ? doubled : limit);
}

// The abscissa must run one way, up or down, as its first change sets; equal
// neighbours do no harm. The first point that turns back is named.
void require_monotone_abscissa(const RecordFile& file, const HistogramPoints& points) {
  const OneBased<float>& x = points.point_x;
  int direction = 0;  // +1 rising, -1 falling, 0 not yet known
  for (int32_t p = 2; p <= points.point_count; ++p) {
    const int step = x[p] > x[p - 1] ? 1 : x[p] < x[p - 1] ? -1 : 0;
    if (direction == 0) direction = step;
    if (step == 0 || step == direction) continue;
    print_stop_line("The histogram points in " + file.name + " are not in order of their abscissa:");
    print_stop_line(std::string("it ") + (direction > 0 ? "rises" : "falls") + " from point 1 (x = " +
                    free_format_real(x[1]) + ") to point " + std::to_string(p - 1) + " (x = " +
                    free_format_real(x[p - 1]) + "), then " + (direction > 0 ? "falls" : "rises") + " at point " +
                    std::to_string(p) + " (x = " + free_format_real(x[p]) + ")");
    stop_program(1);
  }
}

// The text of the next free-format item after the cursor, without reading it.
std::string_view next_item_text(const FreeFormatCursor& cursor) {
  const std::string_view rest = cursor.text.substr(cursor.position);
  size_t start = rest.find_first_not_of(" \t");
  if (start != std::string_view::npos && rest[start] == ',' && cursor.separator_pending)
    start = rest.find_first_not_of(" \t", start + 1);
  if (start == std::string_view::npos) return {};
  const size_t end = rest.find_first_of(" \t,/", start);
  return rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

bool is_asterisks(std::string_view item) { return !item.empty() && item.find_first_not_of('*') == std::string_view::npos; }

bool is_not_a_number_text(std::string_view item) {
  if (!item.empty() && (item.front() == '+' || item.front() == '-')) item.remove_prefix(1);
  if (item.size() != 3) return false;
  const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  return lower(item[0]) == 'n' && lower(item[1]) == 'a' && lower(item[2]) == 'n';
}

// The standard deviation beside the intensity, the third value of a data line: false
// when the line has none. GSAS fills a field too narrow for its number with asterisks,
// which says only that the number was large: such a point cannot be weighed, and the
// line is named. A "NaN" is read as not a number, which the weights then leave out.
bool read_listed_sigma(const RecordFile& file, const std::string& record, FreeFormatCursor& cursor, float& sigma) {
  const std::string_view item = next_item_text(cursor);
  switch (read_free_real(cursor, sigma)) {
    case FreeRead::value:
      return true;
    case FreeRead::no_value:
      return false;
    case FreeRead::bad:
      break;
  }
  if (is_not_a_number_text(item)) {
    sigma = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  if (is_asterisks(item))
    stop_on_bad_record(file, record, "the standard deviation of the intensity (GSAS wrote asterisks: the number overflowed its field)");
  stop_on_bad_record(file, record, "the standard deviation of the intensity");
}

[[noreturn]] void stop_on_mixed_sigma(const RecordFile& file, const std::string& record, bool listed_before) {
  const size_t end = record.find_last_not_of(' ');
  print_stop_line("The histogram points in " + file.name + " list a standard deviation on some lines and not on others:");
  print_stop_line("record " + std::to_string(file.record_number) + " has " + (listed_before ? "none" : "one") +
                  ", the points before it " + (listed_before ? "have one" : "have none"));
  print_stop_line(end == std::string::npos ? std::string() : record.substr(0, end + 1));
  stop_program(1);
}

// A reflection listed twice would become a group of two exactly overlapping
// reflections with twice its intensity: the listing is refused, naming the first
// reflection that comes again and both of its places in the list.
void require_each_reflection_once(const RecordFile& file, const ReflectionTable& table) {
  std::vector<int32_t> order(static_cast<size_t>(table.reflection_count));
  for (int32_t i = 1; i <= table.reflection_count; ++i) order[static_cast<size_t>(i - 1)] = i;
  const auto indices = [&](int32_t i) { return std::tuple(table.refl_h[i], table.refl_k[i], table.refl_l[i]); };
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return indices(a) < indices(b); });
  int32_t first = 0, again = 0;
  for (size_t j = 1; j < order.size(); ++j)
    if (indices(order[j]) == indices(order[j - 1]) && (again == 0 || order[j] < again)) {
      first = order[j - 1];
      again = order[j];
    }
  if (again == 0) return;
  print_stop_line("The reflection list " + file.name + " lists the reflection " + std::to_string(table.refl_h[again]) +
                  " " + std::to_string(table.refl_k[again]) + " " + std::to_string(table.refl_l[again]) +
                  " twice, as reflections " + std::to_string(first) + " and " + std::to_string(again) + ":");
  print_stop_line("each reflection must be listed once, or its intensity would be counted twice");
  stop_program(1);
}

void print_summary(const char* label, int32_t count) {
  print_free_line("--------------------------------------------->");
  print_free_line(label, count);
  std::printf("\n");
}

}  // namespace

void read_histogram_dump(const std::string& path, int32_t room, HistogramPoints& points, int32_t limit) {
  make_room(points.point_x, room);
  make_room(points.point_y, room);
  make_room(points.point_sigma, room);
  RecordFile file = open_listing(path);
  skip_to_header(file, " RecNo", "starting \" RecNo\": hstdmp wrote no histogram listing");

  points.point_count = 0;
  points.sigma_listed = false;
  std::string record;
  while (next_record(file, record)) {
    if (columns(record, 1, 6) == " RecNo") continue;
    int32_t record_number = 0;
    if (!starts_with_number(columns(record, 1, 8), record_number)) continue;
    if (record_number != points.point_count + 1) continue;
    if (points.point_count + 1 > limit) stop_on_limit(file, limit, "histogram points");
    const int32_t size = room_for(points.point_count + 1, points.point_x.size(), limit);
    make_room(points.point_x, size);
    make_room(points.point_y, size);
    make_room(points.point_sigma, size);
    ++points.point_count;
    FreeFormatCursor cursor = free_format_cursor(columns(record, 9, 80));
    float abscissa = 0.0f;
    float intensity = 0.0f;
    if (read_free_real(cursor, abscissa) != FreeRead::value || read_free_real(cursor, intensity) != FreeRead::value)
      stop_on_bad_record(file, record, "an abscissa and an intensity");
    const float x = abscissa * abscissa_per_listed_unit;
    if (!std::isfinite(x)) stop_on_bad_record(file, record, "an abscissa within the single-precision range");
    float sigma = 0.0f;
    const bool listed = read_listed_sigma(file, record, cursor, sigma);
    // The first point decides whether the pattern is weighed by its listed standard
    // deviations or by its counts; one pattern is never weighed both ways.
    if (points.point_count == 1)
      points.sigma_listed = listed;
    else if (listed != points.sigma_listed)
      stop_on_mixed_sigma(file, record, points.sigma_listed);
    points.point_x[points.point_count] = x;
    points.point_y[points.point_count] = intensity;
    points.point_sigma[points.point_count] = listed ? sigma : 0.0f;
  }
  print_summary("Number of points in Bragg profile", points.point_count);
  require_monotone_abscissa(file, points);
  close_record_file(file);
}

void read_reflection_list(const std::string& path, int32_t room, ReflectionTable& table, OneBased<float>& refl_d,
                          int32_t limit) {
  const auto make_table_room = [&](int32_t size) {
    for (OneBased<int32_t>* a : {&table.refl_h, &table.refl_k, &table.refl_l}) make_room(*a, size);
    for (OneBased<float>* a :
         {&table.refl_intensity, &table.refl_position, &table.refl_fwhm, &table.refl_lorentz, &refl_d})
      make_room(*a, size);
  };
  make_table_room(room);
  RecordFile file = open_listing(path);
  skip_to_header(file, "  Iref", "starting \"  Iref\": reflist wrote no reflection list");

  table.reflection_count = 0;
  std::string record;
  while (next_record(file, record)) {
    if (columns(record, 1, 6) == " Iref ") continue;
    // The number is read from its own columns: a two-digit negative h fills columns
    // 7-9 and runs into the number ("  123-10  2  3"), which read as one item would
    // not be a number and would lose the reflection.
    int32_t reflection_number = 0;
    if (!starts_with_number(columns(record, 1, 6), reflection_number)) continue;
    if (table.reflection_count + 1 > limit) stop_on_limit(file, limit, "reflections");
    make_table_room(room_for(table.reflection_count + 1, table.refl_h.size(), limit));
    const int32_t n = ++table.reflection_count;
    FreeFormatCursor h = free_format_cursor(columns(record, 7, 9));
    FreeFormatCursor k = free_format_cursor(columns(record, 10, 12));
    FreeFormatCursor l = free_format_cursor(columns(record, 13, 15));
    if (read_free_int(h, table.refl_h[n]) != FreeRead::value || read_free_int(k, table.refl_k[n]) != FreeRead::value ||
        read_free_int(l, table.refl_l[n]) != FreeRead::value)
      stop_on_bad_record(file, record, "the Miller indices h, k, l");
    FreeFormatCursor values = free_format_cursor(columns(record, 16, 80));
    float r1 = 0.0f;
    int32_t passed_over = 0;
    float r3 = 0.0f;
    if (read_free_real(values, r1) != FreeRead::value || read_free_int(values, passed_over) != FreeRead::value ||
        read_free_real(values, refl_d[n]) != FreeRead::value || read_free_real(values, r3) != FreeRead::value)
      stop_on_bad_record(file, record, "r1, an integer, the d-spacing and r3");
    table.refl_intensity[n] = r3 * r1;
    if (!std::isfinite(table.refl_intensity[n]))
      stop_on_bad_record(file, record, "an intensity r1*r3 within the single-precision range");
  }
  close_record_file(file);
  print_summary("Number of reflections is", table.reflection_count);
  require_each_reflection_once(file, table);
}
