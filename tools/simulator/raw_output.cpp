/*
 * Simulates a powder measurement and writes it as text files. simulate_raw_pattern picks an
 * instrument, lists the crystal's reflections and goes through them twice: peak_of places each
 * peak and so yields the range and the tallest height, then profile_at adds the scaled peaks to
 * the background, and Poisson noise is drawn from the sum. Time of flight and constant wavelength
 * share this path and differ mainly inside those two helpers. write_raw_files formats the finished
 * RawSimulation and needs one that simulate_raw_pattern filled successfully.
 */
#include "raw_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cw_pattern.h"
#include "gsas_output.h"
#include "powder/cw_profile.h"
#include "powder/gsas_profile_terms.h"
#include "powder/input_error.h"
#include "powder/tof_peak_shape.h"

namespace {

constexpr double degree = 3.14159265358979323846 / 180.0;

// Each peak is drawn out to this many widths beyond its outermost line, the pattern
// five widths beyond the outermost peaks.
constexpr double drawn_widths = 40.0;

// A GSAS raw record of the STD layout holds the count in columns 3 to 8 of its field;
// the counter number in columns 1 and 2 would take a larger one.
constexpr double largest_count = 999999.0;

bool time_of_flight(const RawSimulation& s) { return s.settings.radiation == Radiation::tof_neutron; }

// One reflection's peak, by the instrument record.
struct RawPeak {
  // Position, reach and width are in the unit of the abscissa, µs or degrees 2θ. Only the shape
  // member that belongs to the instrument's radiation is filled, cw or tof.
  double position = 0.0, low = 0.0, high = 0.0, width = 0.0;
  powder::CwLineProfile cw;
  powder::BackToBackPeak tof;
  double lorentz = 0.0;
};

powder::TofExponentialModel exponentials_of(const powder::TofProfile& p, const powder::TimeOfFlightSetup& setup) {
  powder::TofExponentialModel m = powder::tof_exponential_model(p);
  // The bank's own angle replaces the sine the model came with; at 151 degrees it is sin 75.5° =
  // 0.968.
  m.sin_theta = static_cast<float>(std::fabs(std::sin(0.5 * setup.two_theta * degree)));
  return m;
}

bool peak_of(const powder::InstrumentParameters& instrument, double d, RawPeak& peak, std::string& message) {
  if (instrument.radiation == powder::Radiation::tof_neutron) {
    peak.position = powder::tof_position(instrument.tof, d);
    peak.tof = powder::tof_exponential_widths(exponentials_of(instrument.tof_profile, instrument.tof), d);
    peak.width = powder::back_to_back_fwhm_estimate(peak.tof);
    peak.lorentz = powder::tof_lorentz_factor(d, std::fabs(std::sin(0.5 * instrument.tof.two_theta * degree)));
    peak.low = peak.position - drawn_widths * peak.width;
    // The trailing exponential falls as exp(−beta·t) and can outlast the width estimate, so the
    // late side gets ten more decay lengths, over which it drops to e^−10, about 0.00005.
    peak.high = peak.position + drawn_widths * peak.width + 10.0 / peak.tof.beta;
    return true;
  }
  const powder::CwPeak cw = powder::cw_peak(instrument.radiation, instrument.cw, instrument.cw_profile, d);
  // The comparisons are negated so that a NaN angle or width is refused as well.
  if (!(cw.two_theta1 > 0.0 && cw.two_theta1 < 180.0) || !(cw.fwhm > 0.0)) {
    message = "a reflection of d = " + powder::shown(d) + " A has no peak between 0 and 180 degrees";
    return false;
  }
  peak.cw = powder::cw_line_profile(cw, instrument.cw_profile.s_over_l, instrument.cw_profile.h_over_l);
  peak.position = peak.cw.two_theta1;
  peak.width = peak.cw.fwhm;
  peak.lorentz = peak.cw.lorentz;
  const auto [low, high] = powder::cw_profile_reach(peak.cw, drawn_widths);
  peak.low = low;
  peak.high = high;
  return true;
}

// The value at x for a multiplicity·|F|² of 1. The Lorentz factor is already part of it, so
// callers must not multiply it in again.
double profile_at(const powder::InstrumentParameters& instrument, const RawPeak& peak, double x) {
  if (instrument.radiation == powder::Radiation::tof_neutron)
    return peak.lorentz * powder::back_to_back_profile(peak.tof, x - peak.position);
  return powder::cw_profile_at(x, peak.cw);
}

// The instrument record of a constant-wavelength preset, its profile as a GSAS type-3
// set.
bool cw_instrument(Radiation radiation, powder::InstrumentParameters& instrument, std::string& message) {
  CwSetup setup;
  if (!cw_preset(radiation, 3, setup, message)) return false;
  instrument = powder::InstrumentParameters{};
  instrument.radiation = setup.instrument.radiation;
  instrument.type_code = instrument.radiation == powder::Radiation::cw_xray ? "PXCR" : "PNCR";
  instrument.cw = setup.instrument.setup;
  instrument.gsas_profiles = {setup.profile};
  instrument.profile_set = 1;
  // This comes last because it completes the record assigned above: nothing else here sets
  // cw_profile, which peak_of reads.
  return powder::convert_gsas_profile(setup.profile, instrument);
}

std::string prm_record(const std::string& key, const std::string& value) {
  std::string line = key;
  // The key fills columns 1 to 12 and the value starts in column 13; a longer key would be cut
  // here.
  line.resize(12, ' ');
  return line + value + "\n";
}

std::string instrument_file_text(const powder::InstrumentParameters& in) {
  std::string text = "            123456789012345678901234567890123456789012345678901234567890\n";
  text += prm_record("INS   BANK", "    1");
  text += prm_record("INS   HTYPE", "  " + in.type_code);
  if (in.radiation == powder::Radiation::tof_neutron) {
    text += prm_record("INS  1 ICONS", formatted("%10.2f%10.2f%10.2f", in.tof.difc, in.tof.difa, in.tof.zero));
    text += prm_record("INS  1BNKPAR", formatted("%10.4f%10.3f", in.tof.flight_path, in.tof.two_theta));
  } else {
    const powder::ConstantWavelengthSetup& cw = in.cw;
    // The empty %10s keeps the fourth ten-column field blank, so that the polarisation starts in
    // column 41 of the value.
    text += prm_record("INS  1 ICONS", formatted("%10.6f%10.6f%10.4f%10s%10.4f%5d%10.4f", cw.lambda1, cw.lambda2, cw.zero, "",
                                              cw.polarisation, cw.polarisation_form, cw.lambda2_ratio));
  }
  const powder::GsasProfileSet& set = in.gsas_profiles.front();
  text += prm_record("INS  1PRCF1", formatted("%5d%5zu%10.5f", set.type, set.terms.size(), set.cutoff));
  // Four 15-column terms fill the 60 value columns of a record, and the record's number ends the
  // key. Twelve terms give PRCF11, PRCF12 and PRCF13; a two-digit number would overrun the
  // 12-column key.
  for (size_t k = 0; k < set.terms.size(); k += 4) {
    std::string value;
    for (size_t j = k; j < std::min(k + 4, set.terms.size()); ++j) value += formatted("%15.6E", set.terms[j]);
    text += prm_record("INS  1PRCF1" + std::to_string(k / 4 + 1), value);
  }
  return text;
}

}  // namespace

powder::InstrumentParameters raw_tof_bank() {
  powder::InstrumentParameters in;
  in.radiation = powder::Radiation::tof_neutron;
  in.type_code = "PNTR";
  // A reflection of d = 1 Å lands at 5074.11 − 2.10 + 3.29 = 5075.30 µs. The instrument file
  // prints these three constants with two decimals, so one with more digits would differ between
  // the file and the simulated peaks.
  in.tof = {5074.11, -2.10, 0.0, 3.29, 151.0, 1.2495};
  powder::GsasProfileSet set;
  set.number = 1;
  set.type = 1;
  set.cutoff = 0.01;
  set.terms = {0.0, 5.0, 0.0281732, 0.00712807, 0.0, 38.2428, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  in.gsas_profiles = {set};
  in.profile_set = 1;
  powder::convert_gsas_profile(set, in);
  return in;
}

bool simulate_raw_pattern(const SimulationSettings& settings, RawSimulation& result, std::string& message) {
  result = RawSimulation{};
  result.settings = settings;
  result.crystal = checked_crystal(settings, message);
  if (!result.crystal) return false;
  const bool tof = settings.radiation == Radiation::tof_neutron;
  if (tof)
    result.instrument = raw_tof_bank();
  else if (!cw_instrument(settings.radiation, result.instrument, message))
    return false;
  const bool xray = result.instrument.radiation == powder::Radiation::cw_xray;

  // One stream supplies first the atoms and then the noise, so an extra draw or a changed order
  // gives other data for the same seed.
  RandomStream stream = make_random_stream(settings.seed);
  std::vector<Atom> atoms;
  for (const AtomSite& site : random_sites(settings.atom_count, xray, stream)) atoms.push_back(site.atom);
  if (!crystal_reflections(*result.crystal, atoms, settings, result.reflections, message)) return false;
  std::vector<RawPeak> peaks(result.reflections.size());
  double low = 0.0, high = 0.0, tallest = 0.0;
  for (size_t i = 0; i < peaks.size(); ++i) {
    const Reflection& r = result.reflections[i];
    if (!peak_of(result.instrument, r.d, peaks[i], message)) return false;
    result.position.push_back(peaks[i].position);
    // Absent reflections widen the range too, since |F|² plays no part in it.
    const double near = peaks[i].position - 5.0 * peaks[i].width, far = peaks[i].position + 5.0 * peaks[i].width;
    low = i == 0 ? near : std::min(low, near);
    high = i == 0 ? far : std::max(high, far);
    // This is the height of the peak alone, without background or neighbours, so overlapping peaks
    // can rise above peak_counts.
    const double height = r.multiplicity * r.f_squared * profile_at(result.instrument, peaks[i], peaks[i].position);
    tallest = std::max(tallest, height);
  }
  // This also catches an empty list, and keeps the scale below from dividing by zero.
  if (!(tallest > 0.0)) {
    message = "every reflection in the range is absent";
    return false;
  }
  if (!tof && !(low > 0.0 && high < 180.0)) {
    message = "the pattern of this d-range would reach beyond 0 to 180 degrees";
    return false;
  }
  // Equal steps, the given number of points across the width of the middle peak.
  RawPeak middle;
  if (!peak_of(result.instrument, 0.5 * (settings.d_min + settings.d_max), middle, message)) return false;
  // A middle peak 1.0 wide at 4 points per width gives a step of 0.25, and a range 10 wide then
  // holds floor(10 / 0.25) + 1 = 41 points.
  const double step = middle.width / settings.points_per_fwhm;
  const double points = std::floor((high - low) / step) + 1.0;
  // The count is tested as a double, before the abscissa is made. At least two points are needed
  // because write_raw_files divides by their number less one.
  if (!(points >= 2.0 && points <= static_cast<double>(max_simulated_points))) {
    message = point_count_message(static_cast<size_t>(std::max(points, 0.0)));
    return false;
  }
  result.abscissa = make_cw_points(low, high, step);

  const double scale = settings.peak_counts / tallest;
  result.expected = smooth_background(result.abscissa, settings.background_counts);
  const std::vector<double>& x = result.abscissa;
  for (size_t i = 0; i < peaks.size(); ++i) {
    const Reflection& r = result.reflections[i];
    // Stored before absent reflections are skipped, so that intensity stays index for index with
    // reflections and position.
    result.intensity.push_back(scale * r.multiplicity * r.f_squared);
    if (r.f_squared == 0.0) continue;
    // The abscissa ascends, so a binary search finds the first point within the peak's reach and
    // the loop can stop at the first point beyond it.
    const size_t first = static_cast<size_t>(std::lower_bound(x.begin(), x.end(), peaks[i].low) - x.begin());
    for (size_t p = first; p < x.size() && x[p] <= peaks[i].high; ++p)
      result.expected[p] += result.intensity[i] * profile_at(result.instrument, peaks[i], x[p]);
  }
  for (double mean : result.expected) result.observed.push_back(static_cast<double>(next_poisson(stream, mean)));
  if (*std::max_element(result.observed.begin(), result.observed.end()) > largest_count) {
    message = "a count above " + powder::shown(largest_count) + " does not fit the raw file's fields: give fewer --peak-counts";
    return false;
  }
  return true;
}

bool write_raw_files(const RawSimulation& s, const std::string& folder, const std::string& name, std::string& message) {
  const bool tof = time_of_flight(s);
  const std::string base = folder + "/" + name;
  const std::vector<double>& x = s.abscissa;
  // The abscissa as the raw file holds it: centidegrees or µs.
  const double unit = tof ? 1.0 : 100.0;
  // The step is the span over the number of intervals: 41 points from 10 to 20 degrees give 0.25
  // degrees, written as 25 centidegrees.
  const double start = x.front() * unit, step = (x.back() - x.front()) / static_cast<double>(x.size() - 1) * unit;
  std::ostringstream gsa;
  gsa << formatted("%-80s\n", ("Simulated " + std::string(s.crystal->name) + ", " + radiation_name(s.settings.radiation) +
                            ", seed " + std::to_string(s.settings.seed))
                               .c_str());
  // The record count is rounded up: 41 points make (41 + 9) / 10 = 5 records, the last with a
  // single count.
  gsa << formatted("%-80s\n", formatted("BANK 1 %zu %zu CONST %.10g %.10g 0 0 STD", x.size(), (x.size() + 9) / 10, start, step).c_str());
  for (size_t p = 0; p < x.size(); ++p) {
    gsa << formatted("%8.0f", s.observed[p]);
    if (p % 10 == 9 || p + 1 == x.size()) gsa << "\n";
  }
  std::ostringstream xye;
  xye << "# " << s.crystal->name << ", " << radiation_name(s.settings.radiation) << ": "
      << (tof ? "time of flight (microseconds)" : "2theta (degrees)") << ", counts, sigma\n";
  for (size_t p = 0; p < x.size(); ++p)
    xye << formatted("%.10g %.0f %.6g\n", x[p], s.observed[p], std::sqrt(std::max(s.observed[p], 1.0)));
  std::ostringstream truth;
  const powder::UnitCell& c = s.crystal->cell;
  truth << "# " << s.crystal->name << " (Laue class " << s.crystal->laue_letter << "), cell " << c.a << " " << c.b << " "
        << c.c << " " << c.alpha << " " << c.beta << " " << c.gamma << ", seed " << s.settings.seed << "\n";
  truth << "#   h   k   l  mult        d      position        intensity  absent\n";
  for (size_t i = 0; i < s.reflections.size(); ++i) {
    const Reflection& r = s.reflections[i];
    // The absent flag rests on |F|² being exactly 0, not merely small.
    truth << formatted("%5d%4d%4d%6d%9.5f%14.5f%17.6g%8d\n", r.hkl[0], r.hkl[1], r.hkl[2], r.multiplicity, r.d, s.position[i],
                    s.intensity[i], r.f_squared == 0.0 ? 1 : 0);
  }
  // All four texts are complete before the first file is written. The chain stops at the first
  // failure and leaves the files already written in place.
  return write_output_file(base + ".gsa", gsa.str(), message) && write_output_file(base + ".xye", xye.str(), message) &&
         write_output_file(base + ".prm", instrument_file_text(s.instrument), message) &&
         write_output_file(base + "_truth.txt", truth.str(), message);
}
