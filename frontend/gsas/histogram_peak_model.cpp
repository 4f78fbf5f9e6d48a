/*
 * Turns the settings of one histogram into a HistogramPeakModel, and from that model gives each
 * reflection its peak and the console its description. histogram_peak_model runs the checks first
 * and then fills the part of the model that belongs to the histogram's family. model_peak and the
 * two descriptions choose by that same family, so they need a model that histogram_peak_model has
 * built. A histogram that fails a check ends the program, so callers have no error value to test.
 */
#include "gsas/histogram_peak_model.h"

#include <cstdio>

#include "common/program_stop.h"
#include "powder/cw_profile.h"
#include "powder/gsas_profile_terms.h"
#include "support/fortran_output.h"

namespace {

const char* const modelled_histograms =
    "The front end takes constant-wavelength X-ray (PXC) and neutron (PNC) and time-of-flight neutron (PNT)"
    " powder histograms";

// Callers go on as if their check had passed, so this must never return. The second line is
// optional: nullptr leaves it out.
[[noreturn]] void refuse(const std::string& first_line, const char* second_line) {
  print_stop_line(first_line);
  if (second_line != nullptr) print_stop_line(second_line);
  stop_program(1);
}

std::string histogram_name(const ExperimentInfo& info, int32_t histogram) {
  return "Histogram " + std::to_string(histogram) + " of " + info.path;
}

// Why a histogram of this type cannot be modelled, or nullptr when it can. The code
// has four letters: data class, radiation, method and use flag.
const char* reason_refused(const std::string& type) {
  // The data class is tested before the use flag, so the message gives the more basic reason:
  // "SXC*" is reported as single-crystal data, "PXC*" as excluded. The code must have all four
  // letters, since they are read by index.
  if (type[0] == 'R') return "a restraint histogram, not a powder pattern";
  if (type[0] == 'S') return "single-crystal data, not a powder pattern";
  if (type[0] != 'P') return "not a powder pattern";
  if (type[3] == '*') return "excluded from the refinement";
  if (type[2] == 'E') return "energy-dispersive data, which the front end cannot model";
  powder::Radiation radiation;
  // Only the yes or no counts here; histogram_peak_model asks again to keep the radiation itself.
  if (!powder::radiation_of_code(type, radiation)) return "a radiation and method that the front end does not know";
  return nullptr;
}

}  // namespace

void require_powder_histogram(const ExperimentInfo& info, int32_t histogram) {
  // The range comes first because the settings below are looked up by this number.
  if (histogram < 1 || histogram > info.histogram_count) {
    const std::string range = info.histogram_count == 1 ? std::string("1") : "1 to " + std::to_string(info.histogram_count);
    // The hint is the c_str() of a temporary string, which lives until the call is over, long
    // enough for refuse to print it.
    refuse("Histogram " + std::to_string(histogram) + " is not in " + info.path + ", which has " +
               std::to_string(info.histogram_count) + " histograms",
           ("run again and answer the histogram question with " + range).c_str());
  }
  const std::string& type = histogram_settings(info, histogram).type;
  // A blank type is caught before reason_refused, which would see a first letter other than P and
  // call it "not a powder pattern" instead of saying that the records are absent.
  if (type == "    ")
    refuse(histogram_name(info, histogram) + " has no type on the \" EXPR  HTYPn\" records", modelled_histograms);
  if (const char* reason = reason_refused(type))
    refuse(histogram_name(info, histogram) + " has the type \"" + type + "\": " + reason, modelled_histograms);
}

namespace {

void require_modelled_profile_type(const ExperimentInfo& info, int32_t histogram, int32_t type) {
  if (type >= powder::first_gsas_profile_type && type <= powder::last_gsas_profile_type) return;
  // The first line is the one scripts have always looked for.
  print_stop_line("Sorry this gsas peakshape is not supported yet");
  refuse(histogram_name(info, histogram) + " has GSAS profile type " + std::to_string(type) +
             "; the front end models types 1 to 5",
         nullptr);
}

// Terms 1 to count of the histogram's profile, as a set that the powder library's
// term lists read by name. The single-precision terms are exact in double precision.
powder::GsasProfileSet profile_set(const OneBased<float>& terms, int32_t type, int32_t count) {
  powder::GsasProfileSet set;
  set.type = type;
  // The loop ends at the smaller of the announced count and the terms at hand: a count of 12 with
  // 10 terms gives 10. Term 1 goes in first, so the order of the file's terms is kept.
  for (int32_t n = 1; n <= count && n <= terms.size(); ++n) set.terms.push_back(terms[n]);
  return set;
}

// Type 2 keeps its single-precision model: its σ² and γ terms come back from double
// precision exactly as the file's single-precision values.
powder::TofPeakModel pseudo_voigt_model(const HistogramSettings& h, const powder::TofProfile& p) {
  powder::TofPeakModel model;
  // Instrument constants 1 to 3 are DIFC, DIFA and ZERO, the order in which peak_model_description
  // prints them.
  model.c1 = h.instrument[1];
  model.c2 = h.instrument[2];
  model.c3 = h.instrument[3];
  model.g0 = static_cast<float>(p.sig0);
  model.g1 = static_cast<float>(p.sig1);
  model.g2 = static_cast<float>(p.sig2);
  model.l0 = static_cast<float>(p.gamma0);
  model.l1 = static_cast<float>(p.gamma1);
  model.l2 = static_cast<float>(p.gamma2);
  model.sin_theta = powder::bank_sin_theta(h.bank_angle);
  return model;
}

// tof_exponential_model is given the profile terms alone, so the instrument constants and the bank
// angle have to be added here before a peak can be computed.
powder::TofExponentialModel back_to_back_model(const HistogramSettings& h, const powder::TofProfile& p) {
  powder::TofExponentialModel m = powder::tof_exponential_model(p);
  m.c1 = h.instrument[1];
  m.c2 = h.instrument[2];
  m.c3 = h.instrument[3];
  m.sin_theta = powder::bank_sin_theta(h.bank_angle);
  return m;
}

powder::ConstantWavelengthSetup wavelength_instrument(const ExperimentInfo& info, int32_t histogram,
                                                      const HistogramSettings& h) {
  const WavelengthConstants& w = h.wavelengths;
  // Written as a negated comparison so that a NaN is refused along with zero and negative
  // wavelengths; "lambda1 <= 0" would let it through.
  if (!(w.lambda1 > 0.0f))
    refuse(histogram_name(info, histogram) + " has the wavelength " + free_format_real(w.lambda1) +
               " A: no reflection has a position",
           nullptr);
  powder::ConstantWavelengthSetup in;
  in.lambda1 = w.lambda1;
  // Zero stands for "no second line" in the rest of the file, so a negative or NaN second
  // wavelength is brought to 0 here and the peaks are those of one line.
  in.lambda2 = w.lambda2 > 0.0f ? w.lambda2 : 0.0f;
  in.lambda2_ratio = used_kratio(w);
  in.zero = w.zero;
  in.polarisation = w.pola;
  in.polarisation_form = w.ipola;
  // The form matters for X-rays only: a neutron histogram with IPOLA 5 passes, while an X-ray one
  // stops here.
  if (is_xray(h) && (in.polarisation_form < 0 || in.polarisation_form > 2))
    refuse(histogram_name(info, histogram) + " has the polarisation form IPOLA " +
               std::to_string(in.polarisation_form) +
               "; the front end models IPOLA 0, 1 and 2",
           nullptr);
  return in;
}

// The axial divergence of the peaks: S/L and H/L where the type has them (3 to 5), the
// one asym of type 2 read as S/L = H/L. Type 1's asym is another kind of asymmetry,
// left out.
void set_axial_divergence(HistogramPeakModel& model) {
  if (model.profile_type == 2) {
    // Both ratios take the same value, since type 2 has a single term to give.
    model.s_over_l = model.h_over_l = powder::axial_ratio_of_asym(model.profile.asym);
  } else if (model.profile_type >= 3) {
    // Each ratio is cut off at 0 by itself: S/L -0.002 with H/L 0.003 becomes 0 and 0.003. A NaN
    // also becomes 0. Type 1 reaches neither branch and keeps the zeros the model starts with.
    model.s_over_l = model.profile.s_over_l > 0.0 ? model.profile.s_over_l : 0.0;
    model.h_over_l = model.profile.h_over_l > 0.0 ? model.profile.h_over_l : 0.0;
  }
}

}  // namespace

HistogramPeakModel histogram_peak_model(const ExperimentInfo& info, int32_t histogram, ProfileModel profiles) {
  // Has to run before the settings are fetched and the type code is decoded, as both take a valid
  // histogram for granted.
  require_powder_histogram(info, histogram);
  const HistogramSettings& h = histogram_settings(info, histogram);
  const int32_t type = h.peak_shape;
  // The profile type is judged only when a profile header was found; without one there is no type
  // from the file to complain about.
  if (h.profile_header.present) require_modelled_profile_type(info, histogram, type);
  const OneBased<float> terms = announced_profile_terms(info, histogram);

  HistogramPeakModel model;
  model.profile_type = type;
  model.profiles = profiles;
  powder::radiation_of_code(h.type, model.radiation);  // a code require_powder_histogram has let through
  const powder::ProfileMethod method = powder::profile_method_of(model.radiation);
  model.unmodelled = unmodelled_terms(method, type, terms, h.term_count, profiles == ProfileModel::real);
  const powder::GsasProfileSet set = profile_set(terms, type, h.term_count);
  // One branch fills its own members and leaves those of the other families at their defaults, so
  // reading a member that does not match model.family gives no data of this histogram.
  if (method == powder::ProfileMethod::constant_wavelength) {
    model.family = PeakFamily::constant_wavelength;
    model.instrument = wavelength_instrument(info, histogram, h);
    model.profile = powder::cw_profile_of(set);
    // Reads model.profile_type and model.profile, so it must come after both are set.
    set_axial_divergence(model);
  } else if (type == 2) {
    model.family = PeakFamily::tof_pseudo_voigt;
    model.tof = pseudo_voigt_model(h, powder::tof_profile_of(set));
  } else {
    model.family = PeakFamily::tof_back_to_back;
    model.back_to_back = back_to_back_model(h, powder::tof_profile_of(set));
  }
  return model;
}

// Each family hands on_abscissa a position and width result together with what shapes the peak
// beyond it: the Lorentzian width for the pseudo-Voigt, the exponential widths for back-to-back
// peaks, the axial ratios for constant wavelength.
ReflectionPeak model_peak(const HistogramPeakModel& model, float d) {
  switch (model.family) {
    case PeakFamily::tof_pseudo_voigt: {
      const powder::TofPeakModel& m = model.tof;
      return on_abscissa(powder::tof_peak(m, d), powder::tof_lorentzian_fwhm(d, m.l0, m.l1, m.l2));
    }
    case PeakFamily::tof_back_to_back:
      return on_abscissa(powder::tof_exponential_peak(model.back_to_back, d),
                         powder::tof_exponential_widths(model.back_to_back, static_cast<double>(d)));
    case PeakFamily::constant_wavelength:
      break;
  }
  // Constant wavelength leaves the switch and is handled here, so every path through the function
  // ends in a return.
  return on_abscissa(powder::cw_peak(model.radiation, model.instrument, model.profile, static_cast<double>(d)),
                     model.s_over_l, model.h_over_l);
}

std::string peak_model_description(const HistogramPeakModel& model, const HistogramSettings& settings) {
  const std::string type = "GSAS profile type " + std::to_string(model.profile_type);
  const std::string code = " (" + radiation_code(settings) + "), ";
  if (model.family != PeakFamily::constant_wavelength) {
    const OneBased<float>& c = settings.instrument;
    return "Time-of-flight neutron data" + code + type + ": DIFC " + free_format_real(c[1]) + ", DIFA " +
           free_format_real(c[2]) + ", ZERO " + free_format_real(c[3]) + " microseconds, bank at 2theta " +
           free_format_real(settings.bank_angle) + " degrees";
  }
  const WavelengthConstants& w = settings.wavelengths;
  const bool xray = model.radiation == powder::Radiation::cw_xray;
  std::string line = std::string(xray ? "Constant-wavelength X-ray data" : "Constant-wavelength neutron data") + code +
                     type + ": ";
  // The test uses the model's wavelength, already brought to 0 when unusable, while the text
  // prints the file's value. A file value of -1 is thus described as a single wavelength, which is
  // what the peaks have.
  if (model.instrument.lambda2 > 0.0)
    line += "wavelengths " + free_format_real(w.lambda1) + " and " + free_format_real(w.lambda2) +
            " A (Ka2/Ka1 " + free_format_real(used_kratio(w)) + ")";
  else
    line += "wavelength " + free_format_real(w.lambda1) + " A";
  line += ", zero " + free_format_real(w.zero) + " centidegrees";
  // Left out for neutrons, whose polarisation form is not checked either.
  if (xray) line += ", POLA " + free_format_real(w.pola) + " with IPOLA " + std::to_string(w.ipola);
  return line;
}

std::string peak_profile_description(const HistogramPeakModel& model) {
  if (model.profiles != ProfileModel::real) return "";
  switch (model.family) {
    case PeakFamily::tof_pseudo_voigt:
      return "Peak profiles: the symmetric pseudo-Voigt of the sig and gam terms (type 2's moderator terms are not "
             "used)";
    case PeakFamily::tof_back_to_back:
      return std::string("Peak profiles: back-to-back exponentials convolved with a ") +
             (model.profile_type == 1 ? "Gaussian" : "pseudo-Voigt");
    case PeakFamily::constant_wavelength:
      break;
  }
  const std::string lines = model.instrument.lambda2 > 0.0 ? "the Ka1 and Ka2 lines" : "the line";
  // Both ratios must be 0 for this line. With S/L 0.02 and H/L 0 the longer text below is used and
  // shows both numbers.
  if (!(model.s_over_l > 0.0) && !(model.h_over_l > 0.0))
    return "Peak profiles: the pseudo-Voigt of " + lines + ", without axial divergence";
  // For type 2 the two numbers printed are equal, and the closing "(from asym)" tells the reader
  // why.
  return "Peak profiles: the pseudo-Voigt of " + lines + " with the axial divergence S/L " +
         free_format_real(static_cast<float>(model.s_over_l)) + " and H/L " +
         free_format_real(static_cast<float>(model.h_over_l)) +
         (model.profile_type == 2 ? " (from asym)" : "");
}
