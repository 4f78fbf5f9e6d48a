/*
 * Turns a finished intensity fit into text on disk. raw_fit_report only formats: it builds the
 * report from the fit and the instrument setup and touches no file. write_raw_fit_files first
 * hands the pattern and the fitted reflections to write_listings, then writes that report under
 * the same folder and experiment name, stopping at the first failure. The fit must hold at least
 * one point.
 */
#include "raw_fit_output.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "gsas_output.h"

std::string raw_fit_report(const CwHistogramSetup& setup, const RawFitResult& fit) {
  std::string out;
  // With groups numbered from 0 in list order, the last reflection's group plus one is the number
  // of areas: a last group of 6 means 7. An empty list has no last reflection and gives 0.
  out += formatted("# Intensity fit of %zu points from %.5f to %.5f degrees, %zu reflections in %zu areas (%zu shared)\n",
              fit.two_theta.size(), fit.two_theta.front(), fit.two_theta.back(), fit.reflections.size(),
              fit.reflections.empty() ? size_t{0} : fit.reflections.back().group + 1, fit.shared_groups);
  out += formatted("# zero point %.5f centidegrees, refined (%.5f in the experiment file); S/L = H/L = %.6f, %s; %d cycles\n",
              fit.zero, setup.instrument.setup.zero, fit.axial, fit.axial_refined ? "refined" : "from the profile", fit.cycles);
  out += formatted("# Rp %.5f  Rwp %.5f (weights 1/counts); reduced chi-squared %.4f (weights 1/calculated)\n", fit.rp,
              fit.rwp, fit.reduced_chi_squared);
  out += "# background, Chebyshev coefficients of T0 ... over the fitted range, counts:\n#";
  for (size_t k = 0; k < fit.background.size(); ++k) out += formatted(" %.4f", fit.background[k]);
  out += "\n#   h   k   l mult        d  2theta(deg)   fwhm(deg)        Lp        area       sigma          Fosq"
         "       sigma group\n";
  for (const FittedReflection& r : fit.reflections)
    out += formatted("%5d%4d%4d%5d%9.5f%13.5f%12.6f%10.4f%12.4f%12.4f%14.4f%12.4f%6zu\n", r.hkl[0], r.hkl[1], r.hkl[2],
                r.multiplicity, r.d, r.peak.two_theta1, r.peak.fwhm, r.peak.lorentz, r.area, r.area_sigma,
                r.f_squared, r.f_squared_sigma, r.group + 1);
  return out;
}

bool write_raw_fit_files(const powder::PowderPattern& pattern, const CwHistogramSetup& setup, const RawFitResult& fit,
                         const std::string& folder, const std::string& experiment, int histogram,
                         std::string& message) {
  ListingContent content;
  content.constant_wavelength = true;
  content.radiation = setup.instrument.radiation == powder::Radiation::cw_xray ? "X-ray" : "neutron";
  // The listing gets the whole pattern, not just the points in fit.two_theta.
  content.abscissa = pattern.x;
  content.counts = pattern.y;
  for (const FittedReflection& r : fit.reflections)
    content.reflections.push_back({r.hkl, r.multiplicity, r.d, r.f_squared, r.peak.two_theta1});
  if (!write_listings(content, folder, experiment, histogram, message)) return false;
  const std::string path = folder + "/" + experiment + "_fit.txt";
  std::ofstream out(path, std::ios::binary);
  out << raw_fit_report(setup, fit);
  // Closing before the test flushes the buffer, so a disk that fills up on the last write is still
  // reported.
  out.close();
  if (!out) {
    message = "cannot write " + path;
    return false;
  }
  return true;
}
