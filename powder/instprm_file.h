#pragma once
// .instprm instrument parameter files: one "Name:value" a line, '#' comment lines,
// blank lines. A "Bank:n" line starts the entries of bank n; entries before any such
// line are bank 1. Names other than those below are passed over.
//
//   Type         PXC, PNC or PNT
// Constant wavelength:
//   Lam          one wavelength (Å); or Lam1, Lam2 and I(L2)/I(L1) for two lines
//   Zero         degrees 2θ: stored ×100, in centidegrees
//   Polariz.     the polarised fraction (X-ray): POLA of form 0
//   Azimuth      degrees, optional
//   U V W        σ² = U tan²θ + V tanθ + W, centidegrees²: gu, gv, gw (gp = 0)
//   X Y [Z]      γ = X/cosθ + Y tanθ + Z, centidegrees: lx, ly, lz
//   SH/L         the axial divergence as the sum S/L + H/L, split evenly between
//                s_over_l and h_over_l (one number cannot tell the two apart)
// Time of flight:
//   difC difA [difB] Zero           µs/Å, µs/Å², µs·Å, µs
//   alpha                           α = alpha/d: alpha1
//   beta-0 beta-1 [beta-q]          β = beta-0 + beta-1/d⁴ + beta-q/d²
//   sig-0 sig-1 sig-2 [sig-q]       σ² = sig-0 + sig-1 d² + sig-2 d⁴ + sig-q d
//   [X Y Z]                         γ = Z + X d + Y d²: gamma0 = Z, gamma1 = X, gamma2 = Y
//   2-theta [fltPath]               degrees, m (total flight path)
// The optional entries are 0 when absent. The Z terms, beta-q and sig-q are not on the
// formula sheet the other forms come from; their forms here are taken as stated.
//
// A line without ':', a number that does not read (parse_plain_double), a name twice
// in one bank, a missing entry that is not optional, a bank the file does not have,
// and the ranges of powder/gsas_instrument_file.h are InputErrors.

#include <string>

#include "powder/instrument_file.h"

namespace powder {

InstrumentParameters read_instprm_file(const std::string& path, int bank = 1);

}  // namespace powder
