/*
 * Reads a time map, which gives the channel widths of a histogram range by range, and turns
 * channel numbers into times. read_time_map parses the header and the fixed-column values after
 * it, then checks that the ranges start at channel 1 and ascend in channel and time with positive
 * widths. channel_count and bin_centre rely on those checks and do not repeat them. Times stay
 * whole clock ticks until bin_centre converts them to microseconds.
 */
#include "powder/time_map.h"

#include <algorithm>

#include "powder/fortran_input.h"
#include "powder/input_error.h"
#include "powder/pattern_file.h"

namespace powder {

namespace {

constexpr size_t field_width = 8;
constexpr size_t fields_per_record = 10;

// The NVAL whole numbers of the map's records.
std::vector<int64_t> read_values(int64_t count, TextLines& lines, long header_line) {
  // Fields are cut by position, not at blanks, since eight-digit values fill their columns and
  // touch. Ten fit in a record: 13 values take two records, and whatever follows the third field
  // of the second is not looked at.
  std::vector<int64_t> values;
  std::string record;
  while (static_cast<int64_t>(values.size()) < count) {
    if (!lines.next(record))
      throw_input_error(lines.path(), lines.line_number(),
                        "the end of the file after " + std::to_string(values.size()) + " of the " +
                            std::to_string(count) + " values of the time map of line " + std::to_string(header_line),
                        "the rest of the map");
    for (size_t k = 0; k < fields_per_record && static_cast<int64_t>(values.size()) < count; ++k) {
      const size_t first = k * field_width;
      const std::string_view field = trim_blanks(columns(record, first, field_width));
      int32_t value = 0;
      if (!parse_fortran_int(field, value))
        lines.fail(field_text(field, first, field_width) + " of a time-map record",
                   "value " + std::to_string(values.size() + 1) + " of the map, a whole number in eight columns");
      values.push_back(value);
    }
  }
  return values;
}

}  // namespace

bool is_time_map_header(std::string_view line) { return begins_with_word(line, "TIME_MAP"); }

// The header must be a line that is_time_map_header accepts, since substr(8) below throws on a
// shorter first word. It must also be the line last read, as its number is taken from `lines`.
TimeMap read_time_map(const std::string& header, TextLines& lines) {
  TimeMap map;
  map.line = lines.line_number();
  std::vector<std::string_view> words = blank_separated(header);
  // "TIME_MAP10 ..." or "TIME_MAP 10 ...": the map number.
  std::string_view number = words[0].substr(8);
  // `next` is the index of NVAL: 1 when the map number is joined to TIME_MAP, 2 when it stands
  // apart.
  size_t next = 1;
  if (number.empty() && words.size() > 1) number = words[next++];
  const char* layout = "TIME_MAPn NVAL NREC TIME_MAP CLCKWDT";
  if (words.size() < next + 4) lines.fail(quoted(header), "a time-map header " + std::string(layout));
  map.number = static_cast<int>(whole_number_word(number, 1, 999999, lines, "the map number"));
  const int64_t most_values = 3 * PatternLimits::max_points + 1;
  const int64_t value_count = whole_number_word(words[next], 1, most_values, lines, "the count of map values");
  if (value_count < 4 || (value_count - 1) % 3 != 0)
    lines.fail(std::to_string(value_count) + " map values",
               "three values for each range of channels and the end time: 4, 7, 10, ...");
  if (words[next + 2] != "TIME_MAP") lines.fail(quoted(words[next + 2]), "the word TIME_MAP in " + std::string(layout));
  if (!parse_fortran_double(words[next + 3], map.clock_ns) || !(map.clock_ns > 0.0) || map.clock_ns > 1.0e6)
    lines.fail(quoted(words[next + 3]) + " as the clock period", "a clock period above 0 and at most 1e6 ns");

  const std::vector<int64_t> values = read_values(value_count, lines, map.line);
  // By now the last record has been read, so lines.fail would name that line; these errors point
  // to the header instead.
  const auto fail_map = [&](const std::string& found, const std::string& expected) {
    throw_input_error(lines.path(), map.line, found + " in the time map", expected);
  };
  // The count is 3k + 1, so this stops before the end time: with 7 values i takes 0 and 3, and
  // values[6] is left for map.end.
  for (size_t i = 0; i + 1 < values.size(); i += 3) {
    const TimeMap::Range r{values[i], values[i + 1], values[i + 2]};
    const std::string which = "range " + std::to_string(i / 3 + 1);
    if (r.width <= 0) fail_map(which + " of width " + std::to_string(r.width), "channel widths above zero");
    if (r.start < 0) fail_map(which + " starting at " + std::to_string(r.start), "start times of zero or more");
    if (map.ranges.empty()) {
      if (r.first_channel != 1)
        fail_map(which + " starting at channel " + std::to_string(r.first_channel),
                 "the first range to start at channel 1");
    } else {
      // bin_centre steps forward through the ranges and needs their first channels to ascend
      // strictly.
      const TimeMap::Range& before = map.ranges.back();
      if (r.first_channel <= before.first_channel)
        fail_map(which + " starting at channel " + std::to_string(r.first_channel),
                 "ranges that start at higher channels one after another");
      // A range starting at tick 1000 with width 10 and channel 1, followed by one from channel
      // 101, ends at 1000 + 100·10 = 2000. A later start is accepted, leaving a gap. The values
      // were read as 32-bit integers, so the 64-bit product cannot overflow.
      const int64_t end_before = before.start + (r.first_channel - before.first_channel) * before.width;
      if (r.start < end_before)
        fail_map(which + " starting at " + std::to_string(r.start) + " ticks, before the " +
                     std::to_string(end_before) + " at which the range before it ends",
                 "times that ascend");
    }
    map.ranges.push_back(r);
  }
  map.end = values.back();
  if (map.end <= map.ranges.back().start)
    fail_map("the end time " + std::to_string(map.end) + " not after the last range's start " +
                 std::to_string(map.ranges.back().start),
             "an end time after the start of the last range");
  return map;
}

// The division rounds up, so a shorter last bin counts as a channel. With a last range from
// channel 101 at tick 2000, width 20 and end 2050, it gives 100 + (50 + 19)/20 = 103.
int64_t channel_count(const TimeMap& map) {
  const TimeMap::Range& last = map.ranges.back();
  return last.first_channel - 1 + (map.end - last.start + last.width - 1) / last.width;
}

// The channel must lie between 1 and channel_count(map). `range` is the caller's cursor: kept
// between calls, it lets an ascending pass walk the ranges once.
double bin_centre(const TimeMap& map, int64_t channel, size_t& range) {
  // A cursor past the ranges or beyond the channel restarts at the first range, so any order of
  // channels gives the right result.
  if (range >= map.ranges.size() || map.ranges[range].first_channel > channel) range = 0;
  while (range + 1 < map.ranges.size() && map.ranges[range + 1].first_channel <= channel) ++range;
  const TimeMap::Range& r = map.ranges[range];
  const int64_t low = r.start + (channel - r.first_channel) * r.width;
  // Only the last range can reach map.end, so only its final bin is cut. In the example of
  // channel_count, channel 103 runs from 2040 to 2050 rather than 2060; its centre is tick 2045,
  // or 204.5 µs with a 100 ns clock.
  const int64_t high = std::min(low + r.width, map.end);
  // In ticks of clock_ns nanoseconds; half a tick is exact in a double.
  return 0.5 * static_cast<double>(low + high) * map.clock_ns / 1000.0;
}

}  // namespace powder
