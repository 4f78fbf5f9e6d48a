#pragma once
// The files of an intensity fit of a measured pattern: the two listings the stand-in
// GSAS programs hand out (every point of the raw pattern in the histogram dump, every
// fitted reflection in the reflection list) and a report of the fit.

#include <string>

#include "raw_fit.h"

// Writes <folder>/<experiment>_hstdmp_<N>.lst, <experiment>_reflist_<N>.lst and
// <experiment>_fit.txt. False with a message naming the file that could not be written.
bool write_raw_fit_files(const powder::PowderPattern& pattern, const CwHistogramSetup& setup, const RawFitResult& fit,
                         const std::string& folder, const std::string& experiment, int histogram,
                         std::string& message);

// The report: the refined parameters and R factors, then one line per reflection.
std::string raw_fit_report(const CwHistogramSetup& setup, const RawFitResult& fit);
