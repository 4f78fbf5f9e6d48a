#include "gsas/listing_readers.h"

#include <cmath>

#include "support/files.h"
#include "powder/fortran_input.h"
#include "support/fortran_output.h"
#include "support/program_stop.h"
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
  print_free_line("Sorry maximum number of points exceeded");
  std::printf(" %s lists more than %d %s, the most the front end takes\n", file.name.c_str(), limit, entries);
  stop_program(1);
}

template <class T>
void make_room(OneBased<T>& array, int32_t capacity) {
  if (array.size() < capacity) array.items.resize(static_cast<size_t>(capacity));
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
    std::printf(" The histogram points in %s are not in order of their abscissa:\n", file.name.c_str());
    std::printf(" it %s from point 1 (x = %s) to point %d (x = %s), then %s at point %d (x = %s)\n",
                direction > 0 ? "rises" : "falls", free_format_real(x[1]).c_str(), p - 1,
                free_format_real(x[p - 1]).c_str(), direction > 0 ? "falls" : "rises", p,
                free_format_real(x[p]).c_str());
    stop_program(1);
  }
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
  RecordFile file = open_listing(path);
  skip_to_header(file, " RecNo", "starting \" RecNo\": hstdmp wrote no histogram listing");

  points.point_count = 0;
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
    ++points.point_count;
    FreeFormatCursor cursor = free_format_cursor(columns(record, 9, 80));
    float abscissa = 0.0f;
    float intensity = 0.0f;
    if (read_free_real(cursor, abscissa) != FreeRead::value || read_free_real(cursor, intensity) != FreeRead::value)
      stop_on_bad_record(file, record, "an abscissa and an intensity");
    const float x = abscissa * 1000.0f;
    if (!std::isfinite(x)) stop_on_bad_record(file, record, "an abscissa within the single-precision range");
    points.point_x[points.point_count] = x;
    points.point_y[points.point_count] = intensity;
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
}
