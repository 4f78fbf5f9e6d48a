#pragma once
// A GSAS time map: the channel boundaries of a time-of-flight pattern whose bins widen
// with the time (TIME_MAP bins). Its header
//
//   TIME_MAPn  NVAL  NREC  TIME_MAP  CLCKWDT
//
// (the map number n may also stand as a word of its own) is followed by NREC records
// of NVAL whole numbers in fields of eight columns, ten to a record: triplets
// (first channel of a range, start time of that channel, channel width), the times in
// clock ticks of CLCKWDT nanoseconds, and after the last triplet the time at which the
// map ends. The channels of a range follow each other at the range's width; the last
// range runs to the end time, so it holds ceil((end - start) / width) channels, the
// last one cut short at the end.
//
// Checked on 6719.dat: the triplets join up (each range starts where the one before
// ends), the 234 ranges with the end 480000 give exactly the 7550 channels of its
// banks, the last channel is cut to 7 of its 239 ticks and holds 0 counts, and with a
// 50 ns tick the peaks stand where DIFC·d of the bank puts the CaF2 reflections.

#include <cstdint>
#include <string>
#include <vector>

#include "powder/text_lines.h"

namespace powder {

struct TimeMap {
  struct Range {
    int64_t first_channel = 0;  // 1 for the first range
    int64_t start = 0;          // ticks
    int64_t width = 0;          // ticks
  };
  int number = 0;
  long line = 0;          // of its header
  double clock_ns = 0.0;  // one tick
  std::vector<Range> ranges;
  int64_t end = 0;  // ticks
};

// Whether the line is the header of a time map.
bool is_time_map_header(std::string_view line);

// Reads the map whose header is the line last read from `lines`, with its records.
// An InputError for a malformed header or record, a count of values that is not three
// per range plus the end, ranges that do not start at channel 1 or go back in channel
// or time, a width that is not positive, an end not after the last start.
TimeMap read_time_map(const std::string& header, TextLines& lines);

// How many channels the map defines.
int64_t channel_count(const TimeMap& map);

// The abscissa of a channel (1 to channel_count) in microseconds: the centre of its
// bin, which runs from the channel's start over its range's width, cut at the map's
// end.
// `range` is the index of the range to search from, kept between calls so that
// channel after channel costs no search.
double bin_centre(const TimeMap& map, int64_t channel, size_t& range);

}  // namespace powder
