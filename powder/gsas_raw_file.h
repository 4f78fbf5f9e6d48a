#pragma once
// GSAS raw pattern files: a title line, then for each bank a header
//
//   BANK  IBANK  NCHAN  NREC  BINTYP  BCOEF...  TYPE
//
// and the records of its NCHAN points. What is read:
//
// Bins (BINTYP and its coefficients):
//   CONST start step [0 0]   equal steps; for constant wavelength start and step in
//                            centidegrees 2θ, for time of flight in µs.
//   TIME_MAP n               time of flight in the bins of time map n (powder/time_map.h);
//                            each channel's abscissa is the centre of its bin. A map may
//                            stand anywhere before the bank's points (6719.dat has its one
//                            map, numbered 10, before all six banks, whose BANK lines name
//                            maps 1 to 6): when the file holds no map of the named number
//                            but exactly one map, that map is taken.
//   RALF c1 c2 c3 c4         time of flight with the abscissae listed in the records (ALT
//                            in units of 1/32 µs, the unit of the RALF coefficients; FXY
//                            and FXYE in µs). The channel times of RALF bins are not
//                            derived from the coefficients, so RALF with STD or ESD
//                            records is refused.
// Layouts (TYPE; STD when the BANK line names none), 80-column records:
//   STD   ten points a record in fields of eight columns: columns 1-2 the number of
//         counters NCTR (blank or 0: one), columns 3-8 the count, which cannot be
//         negative. The count is the mean over the NCTR counters, so it stands for
//         count·NCTR counts and σ = √(count·NCTR)/NCTR, the total taken as at least one
//         count (powder/pattern_points.h: counting_sigma). A plain sum would need no
//         counter number, and PBSO4.CWN shows means: where its counters go from 1 to 2
//         and from 9 to 10 the counts run on smoothly (227 then 211, 304 then 324)
//         instead of doubling or rising by a ninth.
//   ESD   five points a record: the value and its σ in two fields of eight columns.
//   ALT   four points a record: abscissa, value and σ in 8, 7 and 5 columns.
//   FXY   one point a record, free format: abscissa (centidegrees or µs) and value,
//         σ by counting, √max(value, 1).
//   FXYE  as FXY with σ as a third number.
// The listed σ is kept as it is; one that is not above zero gives the point no weight.
//
// The records of a bank are read point after point until NCHAN points are in (NREC is
// not needed for that and is not checked); what follows them up to the next BANK line
// is passed over, as are the records of every other bank. The first BANK line of the
// wanted number is read; asking for a bank the file does not have is an InputError
// naming the banks it has. Fewer points than NCHAN before the end of the file or the
// next header, a field that is blank or junk, an NCHAN above PatternLimits::max_points
// and bins that do not belong to the pattern's unit (TIME_MAP or RALF for a
// constant-wavelength instrument) are InputErrors at their line.

#include <string>
#include <string_view>

#include "powder/pattern_file.h"

namespace powder {

// Whether the line begins a bank ("BANK") or a time map ("TIME_MAP").
bool is_gsas_raw_header(std::string_view line);

PowderPattern read_gsas_raw_file(const std::string& path, Abscissa abscissa, int bank = 1);

}  // namespace powder
