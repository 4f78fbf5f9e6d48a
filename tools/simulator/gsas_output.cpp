/*
 * Writes a simulated refinement to disk as an experiment file of fixed-column records, two
 * listings and a table of true against refined intensities. write_refinement_files drives the
 * whole: each text is built in memory and handed to write_output_file, and the first failure stops
 * the rest. The listings are made from a ListingContent, which holds copies already in the
 * listings' units, so write_listings needs no SimulatedRefinement. Values are found again by their
 * character columns, so changing a format width or a literal blank moves every field after it.
 */
#include "gsas_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
constexpr double pi = 3.14159265358979323846;

// One experiment-file record: exactly 80 characters.
std::string record(std::string text) {
  // resize also cuts, so a long name or description loses its tail instead of breaking the record
  // length.
  text.resize(80, ' ');
  return text + "\n";
}

// Fixed-point without the leading zero of a number below 1 (".01000"), as GSAS writes.
std::string fortran_fixed(double value, int width, int decimals) {
  // 0.01 with width 10 and 5 decimals is printed as "0.01000", loses its zero and gets four blanks
  // in front; -0.25 with 2 decimals becomes "-.25".
  std::string text = formatted("%.*f", decimals, value);
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  // Text wider than the field is returned whole and pushes the later columns to the right.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string tof_histogram_records(int v, const powder::TimeOfFlightSetup& instrument, const ProfileCoefficients& profile,
                              double t_low, double t_high, double background, int reflection_count) {
  std::string out;
  // The number follows a blank in a single column, so v must be 1 to 9 for the keys built from
  // these prefixes to keep their 12 characters.
  std::string hap = formatted("HAP1 %d", v), hst = formatted("HST  %d", v);
  out += record(hap + "PHSFR     1.00000        N    0");
  // The 12 is the term count: it has to agree with the three records of four terms written below
  // and with the 12 letters at the end.
  out += record(hap + "PRCF      2   12    .01000    0NNNNNYYYNNNN");
  for (int line = 0; line < 3; ++line) {
    std::string text = hap + formatted("PRCF %d  ", line + 1);
    // Record 2, field 2 (line = 1, j = 1) holds profile[5], the sixth coefficient.
    for (int j = 0; j < 4; ++j) text += formatted("%15s", fortran_exponent(profile[static_cast<size_t>(4 * line + j)], 6).c_str());
    out += record(text);
  }
  out += record(hst + "  HNAM  Simulated detector bank " + std::to_string(v));
  out += record(hst + " BANK     " + std::to_string(v));
  out += record(hst + formatted(" ICONS %10.2f%10.2f%10.2f", instrument.difc, instrument.difa, instrument.zero));
  out += record(hst + formatted(" NREF %5d     .5000    Y    Y", reflection_count));
  out += record(hst + formatted(" TRNGE %10.3f%11.3f", t_low, t_high));
  out += record(hst + "BAKGD     1    1    N    0");
  out += record(hst + "BAKGD1 " + formatted("%15s", fortran_exponent(background, 6).c_str()));
  out += record(hst + formatted("BNKPAR %9.4f%10.3f       0.0     0.000      0.00    0    0", instrument.flight_path,
                             instrument.two_theta));
  out += record(hst + "HSCALE " + fortran_fixed(1.0, 11, 5) + "        N    0");
  return out;
}

// The records of one constant-wavelength histogram, in the columns GSAS keeps them:
// each record is a 12-character key and a value from column 13; "ICONS" holds λ1, λ2
// and ZERO in value columns 1-30, POLA in 41-50, IPOLA in 51-55 and KRATIO in 56-65;
// the profile header holds the type, the term count and the cutoff in 1-5, 6-10 and
// 11-20, and the terms follow four to a record in 15 columns each.
std::string cw_histogram_records(int v, const CwSetup& setup, double low, double high, double background,
                                 int reflection_count, double d_min) {
  const powder::ConstantWavelengthSetup& in = setup.instrument.setup;
  const powder::GsasProfileSet& profile = setup.profile;
  const int n = static_cast<int>(profile.terms.size());
  std::string out;
  // As in the time-of-flight records, these prefixes fit the 12-character keys for v from 1 to 9.
  std::string hap = formatted("HAP1 %d", v), hst = formatted("HST  %d", v);
  out += record(hap + "PHSFR     1.00000        N    0");
  // The header takes its count from the terms themselves and adds one N for each, so header,
  // letters and term records agree for a profile of another length.
  out += record(hap + formatted("PRCF  %5d%5d%10s    0", profile.type, n, fortran_fixed(profile.cutoff, 10, 5).c_str()) +
                std::string(static_cast<size_t>(n), 'N'));
  // 18 terms fill five records, the last with two; an empty profile writes none.
  for (int line = 0; 4 * line < n; ++line) {
    std::string text = hap + formatted("PRCF%2d", line + 1);
    for (int j = 4 * line; j < std::min(n, 4 * line + 4); ++j)
      text += formatted("%15s", fortran_exponent(profile.terms[static_cast<size_t>(j)], 6).c_str());
    out += record(text);
  }
  out += record(hst + "  HNAM  Simulated " + setup.description + " histogram " + std::to_string(v));
  // The literal blanks and 0 fill value columns 31 to 40, which keeps the polarisation at column
  // 41, where read_cw_histogram looks for it.
  out += record(hst + formatted(" ICONS%10.6f%10.6f%10.5f         0%10.5f%5d%10.5f", in.lambda1, in.lambda2, in.zero,
                             in.polarisation, in.polarisation_form, in.lambda2_ratio));
  if (setup.instrument.radiation == powder::Radiation::cw_xray) out += record(hst + formatted(" IRAD %5d", setup.irad));
  out += record(hst + formatted(" NREF %5d%10.4f    Y    Y", reflection_count, d_min));
  out += record(hst + formatted(" TRNGE%10.5f%10.5f", low, high));
  out += record(hst + "BAKGD     1    1    N    0");
  out += record(hst + "BAKGD1 " + formatted("%15s", fortran_exponent(background, 6).c_str()));
  out += record(hst + "HSCALE " + fortran_fixed(1.0, 11, 5) + "        N    0");
  return out;
}

// The reflections and the abscissa must not be empty, since their first or last elements are used
// below. The global records come first, then the phase, then the histograms in rising number with
// the chosen one last.
std::string experiment_file(const SimulatedRefinement& r, const std::string& experiment, int histogram) {
  const powder::UnitCell& cell = r.group->cell;
  // The same order is written in each atom record, whatever the position of the site.
  const int order = space_group_of(*r.group).operations().order();
  std::string out;
  out += record("     VERSION    6");
  const bool cw = is_constant_wavelength(r);
  if (cw)
    out += record(formatted("      DESCR   Simulated %s refinement of %s, seed %llu", r.settings.cw.description,
                         r.group->name, static_cast<unsigned long long>(r.settings.seed)));
  else
    out += record(formatted("      DESCR   Simulated TOF refinement of %s, seed %llu", r.group->name,
                         static_cast<unsigned long long>(r.settings.seed)));
  // The key and the word before the name take 22 characters, so 40 more stay well inside the
  // record.
  out += record("    HSTRY  1 SIMULATE " + experiment.substr(0, 40));
  if (cw) {
    // One 5-column slot per histogram, the 4-character code from the slot's column 3.
    std::string types = " EXPR  HTYP1";
    // The histograms share one code because the decoys below are copies of the chosen setup and
    // keep its radiation.
    for (int v = 1; v <= histogram; ++v) types += formatted("  %-3s", histogram_type_code(r.settings.radiation));
    out += record(types);
  } else {
    out += record(" EXPR  HTYP1  PNT");
  }
  // Distinct element types in order of first use.
  std::vector<std::string> types;
  // A linear search keeps the order of first use, which numbers the ATYP records; a sorted set
  // would lose it.
  for (const AtomSite& site : r.sites) {
    bool known = false;
    for (const std::string& t : types) known = known || t == site.type;
    if (!known) types.push_back(site.type);
  }
  out += record(formatted(" EXPR  NATYP %4d", static_cast<int>(types.size())));
  out += record(formatted(" EXPR  NHST  %4d", histogram));
  for (size_t i = 0; i < types.size(); ++i) {
    int count = 0;
    // The comparison adds 1 or 0, so this counts the listed sites of a type, not the atoms in the
    // cell.
    for (const AtomSite& site : r.sites) count += site.type == types[i];
    out += record(formatted(" EXPR ATYP%2d  %-2s %10d", static_cast<int>(i + 1), types[i].c_str(), count));
  }
  out += record(" EXPR NPHAS     1    0    0    0    0    0    0    0    0");
  out += record(formatted("CRS1    PNAM  simulated %s", r.group->name));
  out += record(formatted("CRS1   NATOM %4d", static_cast<int>(r.sites.size())));
  out += record(formatted("CRS1  ABC   %10.6f%10.6f%10.6f", cell.a, cell.b, cell.c));
  out += record(formatted("CRS1  ANGLES  %8.4f  %8.4f  %8.4f", cell.alpha, cell.beta, cell.gamma));
  for (size_t i = 0; i < r.sites.size(); ++i) {
    const AtomSite& s = r.sites[i];
    std::string label = s.type + std::to_string(i + 1);
    out += record(formatted("CRS1  AT%3dA  %-2s     %10s%10s%10s  1.000000%-8s%5d 000", static_cast<int>(i + 1),
                         s.type.c_str(), fortran_fixed(s.atom.position[0], 10, 6).c_str(),
                         fortran_fixed(s.atom.position[1], 10, 6).c_str(),
                         fortran_fixed(s.atom.position[2], 10, 6).c_str(), label.c_str(), order));
    out += record(formatted("CRS1  AT%3dB %10s", static_cast<int>(i + 1),
                         fortran_fixed(s.atom.b_iso / (8.0 * pi * pi), 10, 6).c_str()) +
                  std::string(50, ' ') + "I");
  }
  out += record(formatted("CRS1  CELVOL %10.3f      .000", cell_volume(cell)));
  out += record(formatted("CRS1  SG SYM  %s", r.group->name));
  if (cw) {
    // Histograms below the chosen one: another wavelength, zero and widths, so that a
    // reader who takes the wrong histogram's records gets wrong peaks.
    const double d_min = r.reflections.back().d;
    for (int v = 1; v < histogram; ++v) {
      // Works on a copy, because the chosen histogram is written from r.settings.cw after this
      // loop.
      CwSetup decoy = r.settings.cw;
      // Both wavelengths get the same factor, so their ratio stays that of the real setup: 1.5
      // becomes 1.2. The data range is scaled by 0.8 as well.
      decoy.instrument.setup.lambda1 *= 0.8;
      decoy.instrument.setup.lambda2 *= 0.8;
      decoy.instrument.setup.zero += 11.0;
      // Needs a profile of at least three terms as soon as histogram is above 1.
      for (size_t t = 0; t < 3; ++t) decoy.profile.terms[t] *= 3.0;
      out += cw_histogram_records(v, decoy, 0.8 * r.abscissa.front(), 0.8 * r.abscissa.back(),
                                  r.settings.background_counts, static_cast<int>(r.reflections.size()), d_min);
    }
    // The data range is that of the simulated points themselves, from the first to the last.
    out += cw_histogram_records(histogram, r.settings.cw, r.abscissa.front(), r.abscissa.back(),
                                r.settings.background_counts, static_cast<int>(r.reflections.size()), d_min);
    return out;
  }
  // Banks below the chosen one: shorter flight path, 90 degrees. They carry other
  // constants so that a reader who takes the wrong bank's records gets wrong peaks.
  for (int v = 1; v < histogram; ++v) {
    powder::TimeOfFlightSetup decoy = r.settings.instrument;
    // The time range below is scaled by the same 0.55, so the decoy bank covers nearly the same
    // spacings: a DIFC of 10000 becomes 5500, and a peak of d = 1 moves from about 10000 to 5500
    // µs.
    decoy.difc *= 0.55;
    decoy.zero += 11.0;
    decoy.two_theta = 90.0;
    ProfileCoefficients profile = r.settings.profile;
    profile[5] *= 3.0;
    out += tof_histogram_records(v, decoy, profile, 0.55 * r.abscissa.front(), 0.55 * r.abscissa.back(),
                             r.settings.background_counts, static_cast<int>(r.reflections.size()));
  }
  out += tof_histogram_records(histogram, r.settings.instrument, r.settings.profile, r.abscissa.front(), r.abscissa.back(),
                           r.settings.background_counts, static_cast<int>(r.reflections.size()));
  return out;
}

std::string histogram_dump(const ListingContent& c, const std::string& experiment, int histogram) {
  // Kept as a string because it is printed again at each page break.
  const std::string header = c.constant_wavelength ? " RecNo  2Theta(deg)        Iobs     Sigma"
                                                   : " RecNo     TOF(ms)        Iobs     Sigma";
  std::ostringstream out;
  out << " HSTDMP: list of histogram data for " << experiment << "\n\n";
  if (c.constant_wavelength) {
    out << " Histogram " << histogram << "  constant-wavelength " << c.radiation << " data, " << c.abscissa.size()
        << " points\n";
    out << " Angles are 2-theta in degrees\n\n" << header << "\n";
  } else {
    out << " Histogram " << histogram << "  time-of-flight data, " << c.abscissa.size() << " points\n";
    out << " Times of flight are in msec\n\n" << header << "\n";
  }
  for (size_t p = 0; p < c.abscissa.size(); ++p) {
    // Breaks the page before points 61, 121 and so on; p = 0 is left out since the header has just
    // been printed.
    if (p > 0 && p % 60 == 0) out << "\n Histogram " << histogram << " continued\n" << header << "\n";
    double counts = c.counts[p];
    // Sigma is the square root of the counts, held at 1 or more so that an empty point does not
    // get a sigma of 0: 400 counts give 20.00 and 0 counts give 1.00.
    out << formatted("%8zu%12.6f%12.1f%10.2f\n", p + 1, c.abscissa[p], counts, std::sqrt(std::max(counts, 1.0)));
  }
  out << "\n End of histogram dump\n";
  return out.str();
}

std::string reflection_list(const ListingContent& c, const std::string& experiment, int histogram) {
  const std::string columns = c.constant_wavelength
                                  ? "Iref   h  k  l   Mult Phas    d-space           Fosq  2Theta(deg)"
                                  : "Iref   h  k  l   Mult Phas    d-space           Fosq     TOF(ms)";
  std::ostringstream out;
  out << " REFLIST: reflections of phase 1 in histogram " << histogram << " of " << experiment << "\n\n";
  out << "  " << columns << "\n";
  for (size_t i = 0; i < c.reflections.size(); ++i) {
    // The column titles return before reflections 51, 101 and so on.
    if (i > 0 && i % 50 == 0) out << "\n Reflection list continued\n " << columns << "\n";
    const ListedReflection& ref = c.reflections[i];
    // The multiplicity is printed with a floating-point format, so the cast to double is needed.
    // The 1 is the phase number, the same as in the title.
    out << formatted("%5zu %3d%3d%3d%7.1f%5d%11.5f%15.4f%12.6f\n", i + 1, ref.hkl[0], ref.hkl[1], ref.hkl[2],
                  static_cast<double>(ref.multiplicity), 1, ref.d, ref.f_squared, ref.position);
  }
  out << "\n Reflections listed: " << c.reflections.size() << "\n";
  return out.str();
}

// Reads the reflections, their peaks and the refined values by one index, so these lists must be
// of equal length and in the same order.
std::string truth_table(const SimulatedRefinement& r) {
  std::ostringstream out;
  if (is_constant_wavelength(r)) {
    // The heading gives the rule to recompute an area from a row: with a scale of 2, multiplicity
    // 8, |F|² of 100 and Lp of 3 it is 4800 counts.
    out << "# Simulated " << r.group->name << ", " << r.settings.cw.description << ", seed " << r.settings.seed
        << ": per reflection the true and the\n"
        << "# refined |F|^2 (" << (r.settings.cw.instrument.radiation == powder::Radiation::cw_xray ? "electrons^2" : "fm^2")
        << "); area of the first line in counts = " << formatted("%.6g", r.area_scale)
        << " * multiplicity * |F|^2 * Lp\n";
    out << "#   h   k   l  mult        d 2theta(deg)   fwhm(deg)         Lp        true_F2      refined_F2\n";
    for (size_t i = 0; i < r.reflections.size(); ++i) {
      const Reflection& ref = r.reflections[i];
      const powder::CwLineProfile& peak = r.cw_peaks[i];
      out << formatted("%5d%4d%4d%6d%9.5f%12.5f%12.6f%11.4f%15.4f%16.4f\n", ref.hkl[0], ref.hkl[1], ref.hkl[2],
                    ref.multiplicity, ref.d, peak.two_theta1, peak.fwhm, peak.lorentz, ref.f_squared,
                    r.fitted_f_squared[i]);
    }
    return out.str();
  }
  // Here the area rule has no Lp factor and the table no such column. Positions stay in
  // microseconds, while the listings use milliseconds.
  out << "# Simulated " << r.group->name << ", seed " << r.settings.seed << ": per reflection the true and the\n"
      << "# refined |F|^2 (fm^2); peak area in counts = " << formatted("%.6g", r.area_scale)
      << " * multiplicity * |F|^2\n";
  out << "#   h   k   l  mult        d     tof(us)    fwhm(us)        true_F2      refined_F2\n";
  for (size_t i = 0; i < r.reflections.size(); ++i) {
    const Reflection& ref = r.reflections[i];
    out << formatted("%5d%4d%4d%6d%9.5f%12.3f%12.4f%15.4f%16.4f\n", ref.hkl[0], ref.hkl[1], ref.hkl[2], ref.multiplicity,
                  ref.d, r.peaks.position[i], r.peaks.fwhm[i], ref.f_squared, r.fitted_f_squared[i]);
  }
  return out.str();
}
}  // namespace

std::string fortran_exponent(double value, int digits) {
  // Zero needs its own case: the rewriting below adds 1 to the exponent and would print E+01.
  // Negative zero compares equal to 0 and loses its sign here.
  if (value == 0.0) return std::string(".") + std::string(static_cast<size_t>(digits), '0') + "E+00";
  // d.ddddE±x from printf, rewritten as .dddddE±(x+1).
  std::string text = formatted("%.*E", digits - 1, std::fabs(value));
  size_t e = text.find('E');
  // Dropping the point divides the mantissa by ten, and the exponent makes up for it: 1234.5 with
  // 6 digits goes from 1.23450E+03 to .123450E+04, and 0.05 from 5.00000E-02 to .500000E-01.
  std::string mantissa = text.substr(0, 1) + text.substr(2, e - 2);
  int exponent = std::stoi(text.substr(e + 1)) + 1;
  std::string out = value < 0 ? "-." : ".";
  out += mantissa;
  // The sign is written apart from the digits, so %02d pads only the number: -1 gives E-01. An
  // exponent of three digits makes the text one character longer.
  out += formatted("E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out;
}

ListingContent listing_content(const SimulatedRefinement& r) {
  ListingContent c;
  c.constant_wavelength = is_constant_wavelength(r);
  // histogram_dump prints this word in its constant-wavelength branch alone.
  c.radiation = c.constant_wavelength && r.settings.cw.instrument.radiation == powder::Radiation::cw_neutron ? "neutron" : "X-ray";
  // Times go from microseconds to milliseconds, 12345.6 to 12.3456, and the peak positions below
  // are divided likewise so that both listings share one scale. Angles pass unchanged.
  for (size_t p = 0; p < r.abscissa.size(); ++p)
    c.abscissa.push_back(c.constant_wavelength ? r.abscissa[p] : r.abscissa[p] / 1000.0);
  c.counts = r.observed;
  for (size_t i = 0; i < r.reflections.size(); ++i) {
    const Reflection& ref = r.reflections[i];
    // The listing gets the refined |F|²; the true one appears in the truth table. The values fill
    // the members of ListedReflection by position, so their order must follow its declaration.
    c.reflections.push_back({ref.hkl, ref.multiplicity, ref.d, r.fitted_f_squared[i],
                             c.constant_wavelength ? r.cw_peaks[i].two_theta1 : r.peaks.position[i] / 1000.0});
  }
  return c;
}

// The folder must already exist, since opening a file for output does not create directories.
bool write_listings(const ListingContent& content, const std::string& folder, const std::string& experiment,
                    int histogram, std::string& message) {
  const std::string base = folder + "/" + experiment;
  const std::string n = std::to_string(histogram);
  // The second listing is not tried when the first fails, so message still describes the first
  // failure.
  return write_output_file(base + "_hstdmp_" + n + ".lst", histogram_dump(content, experiment, histogram), message) &&
         write_output_file(base + "_reflist_" + n + ".lst", reflection_list(content, experiment, histogram), message);
}

bool write_refinement_files(const SimulatedRefinement& refinement, const std::string& folder,
                            const std::string& experiment, int histogram, std::string& message) {
  const std::string base = folder + "/" + experiment;
  const std::string n = std::to_string(histogram);
  // The files are written in this order, and those finished before a failure stay on disk.
  return write_output_file(base + ".EXP", experiment_file(refinement, experiment, histogram), message) &&
         write_listings(listing_content(refinement), folder, experiment, histogram, message) &&
         write_output_file(base + "_truth.txt", truth_table(refinement), message);
}

bool write_output_file(const std::string& path, const std::string& content, std::string& message) {
  // Binary mode keeps a line end at one byte on every platform, so an experiment record is 81
  // bytes with it. An existing file of that name is replaced.
  std::ofstream out(path, std::ios::binary);
  out << content;
  // Closing flushes the buffer, so the test below also sees a write that fails only then, as on a
  // full disk. A failed open is caught by the same test.
  out.close();
  if (!out) {
    message = "cannot write " + path;
    return false;
  }
  return true;
}
