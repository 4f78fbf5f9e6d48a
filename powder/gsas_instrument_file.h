#pragma once
// GSAS instrument parameter files (.prm, .iparm, .ins): records of a 12-column key
// and a value from column 13, the keys starting "INS ". Other lines (the column ruler,
// comments) and the records not listed here are passed over. Numbers stand in fixed
// fields of the value, counted from its first column; a blank field is 0, as a Fortran
// read takes it.
//
//   INS   HTYPE   code        PXC, PNC or PNT, with or without the status flag R
//   INS   BANK    n           the number of banks (value columns 1-5), when present
//   INS   FPATH1  L1          primary flight path (m), first word of the value
//   INS bb ICONS              constant wavelength: λ1 1-10, λ2 11-20 (0: one line),
//                             zero 21-30 (centidegrees), POLA 41-50, IPOLA 51-55,
//                             KRATIO 56-65 (0 with a second line means 0.5);
//                             time of flight: DIFC 1-10, DIFA 11-20, ZERO 21-30 (µs)
//   INS bbBNKPAR              time of flight: secondary flight path 1-10 (m), 2θ 11-20
//   INS bbPRCFn               profile set n (1 to 9): type 1-5, term count 6-10
//                             (0 to 36), cutoff 11-20 (0 to 1)
//   INS bbPRCFnk              its terms 4k-3 to 4k, in fields of 15 columns
//
// bb is the bank in two columns. A record that appears twice, a record the term count
// needs and the file lacks, a bank without ICONS or profile set (or, for time of
// flight, without BNKPAR), a wavelength or DIFC that is not positive, an IPOLA other
// than 0, 1, 2 or 4 and a 2θ beyond ±180 are InputErrors at their line.

#include <string>

#include "powder/instrument_file.h"

namespace powder {

InstrumentParameters read_gsas_instrument_file(const std::string& path, int bank = 1);

}  // namespace powder
