#include "gsas/listing_readers.h"

#include <cmath>

#include "support/files.h"
#include "support/fortran_input.h"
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

void stop_on_capacity() {
  print_free_line("Sorry maximum number of points exceeded");
  stop_program(1);
}

template <class T>
void make_room(OneBased<T>& array, int32_t capacity) {
  if (array.size() < capacity) array.items.resize(static_cast<size_t>(capacity));
}

void print_summary(const char* label, int32_t count) {
  print_free_line("--------------------------------------------->");
  print_free_line(label, count);
  std::printf("\n");
}

}  // namespace

void read_histogram_dump(const std::string& path, int32_t point_capacity, HistogramPoints& points) {
  make_room(points.point_x, point_capacity);
  make_room(points.point_y, point_capacity);
  RecordFile file = open_listing(path);
  skip_to_header(file, " RecNo", "starting \" RecNo\": hstdmp wrote no histogram listing");

  points.point_count = 0;
  std::string record;
  while (next_record(file, record)) {
    if (columns(record, 1, 6) == " RecNo") continue;
    int32_t record_number = 0;
    if (!starts_with_number(columns(record, 1, 8), record_number)) continue;
    if (record_number != points.point_count + 1) continue;
    if (points.point_count + 1 > point_capacity) stop_on_capacity();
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
  close_record_file(file);
  print_summary("Number of points in Bragg profile", points.point_count);
}

void read_reflection_list(const std::string& path, int32_t reflection_capacity, ReflectionTable& table,
                          OneBased<float>& refl_d) {
  for (OneBased<int32_t>* a : {&table.refl_h, &table.refl_k, &table.refl_l}) make_room(*a, reflection_capacity);
  for (OneBased<float>* a : {&table.refl_intensity, &table.refl_position, &table.refl_fwhm, &table.refl_lorentz, &refl_d})
    make_room(*a, reflection_capacity);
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
    if (table.reflection_count + 1 > reflection_capacity) stop_on_capacity();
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
