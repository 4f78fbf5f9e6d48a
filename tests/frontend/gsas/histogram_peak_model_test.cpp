// The peak model of a histogram, taken from real experiment files, against peaks
// worked out by hand from their records: lead sulphate with Cu Kα1/Kα2 (type 2),
// jadarite at a synchrotron (type 3), lead sulphate with neutrons (type 2) and alumina
// on four time-of-flight banks (type 1).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "gsas/experiment_file.h"
#include "gsas/histogram_peak_model.h"
#include "gsas_test_support.h"

namespace {

constexpr double pi = 3.14159265358979323846;

ExperimentInfo quietly_read(const std::string& path) {
  StdoutCapture capture;
  ExperimentInfo info = read_experiment_file(path);
  capture.text();
  return info;
}

std::string unmodelled_names(const HistogramPeakModel& model) {
  std::string names;
  for (const UnmodelledTerm& term : model.unmodelled) names += term.name + " ";
  return names;
}

TEST(HistogramPeakModel, LeadSulphateXrayDoublet) {
  const std::string folder = gsas_examples_directory();
  const ExperimentInfo info = quietly_read(folder + "/PBSO4X");
  const HistogramPeakModel model = histogram_peak_model(info, 1, ProfileModel::gaussian);
  EXPECT_EQ(model.family, PeakFamily::constant_wavelength);
  EXPECT_EQ(model.profile_type, 2);
  EXPECT_EQ(unmodelled_names(model), "asym ");
  EXPECT_EQ(peak_model_description(model, histogram_settings(info, 1)),
            "Constant-wavelength X-ray data (PXC), GSAS profile type 2: wavelengths 1.5405 and 1.5443 A (Ka2/Ka1 0.5),"
            " zero 0.0 centidegrees, POLA 0.5 with IPOLA 0");
  // 1 0 1 (d = 5.38147 Å): Kα1 at 16.4580° moved by −shft·cos θ = −0.0066°, Kα2 at
  // 16.4989° moved alike, full width 0.0720°, Lp 47.3 (in millidegrees on the abscissa).
  const ReflectionPeak peak = model_peak(model, 5.38147f);
  EXPECT_NEAR(peak.position, 16451.4, 0.1);
  EXPECT_NEAR(peak.second_position, 16492.3, 0.1);
  EXPECT_EQ(peak.second_ratio, 0.5f);
  EXPECT_NEAR(peak.fwhm, 72.0, 0.1);
  EXPECT_NEAR(peak.lorentz, 47.3, 0.1);
  // 4 0 4 (d = 1.34537 Å): 69.8523° moved by −0.0055°.
  EXPECT_NEAR(model_peak(model, 1.34537f).position, 69846.8, 0.2);
  // The real profiles take asym (4.95499) as S/L = H/L = √(asym·π/36000) = 0.020794,
  // and the pseudo-Voigt of 1 0 1 has η = 0.558 (0.897 for 4 0 4).
  const HistogramPeakModel real = histogram_peak_model(info, 1, ProfileModel::real);
  EXPECT_EQ(unmodelled_names(real), "");
  const ReflectionPeak shaped = model_peak(real, 5.38147f);
  EXPECT_EQ(shaped.shape.family, PeakShapeFamily::cw_pseudo_voigt);
  EXPECT_NEAR(shaped.shape.s_over_l, 0.020794, 1e-6);
  EXPECT_EQ(shaped.shape.h_over_l, shaped.shape.s_over_l);
  EXPECT_NEAR(shaped.shape.eta, 0.558, 0.001);
  EXPECT_NEAR(model_peak(real, 1.34537f).shape.eta, 0.897, 0.001);
  EXPECT_EQ(shaped.position, peak.position);
  EXPECT_EQ(shaped.fwhm, peak.fwhm);
}

TEST(HistogramPeakModel, JadariteSynchrotronTypeThree) {
  const std::string folder = gsas_examples_directory();
  const ExperimentInfo info = quietly_read(folder + "/KRYPTONITE");
  const HistogramPeakModel model = histogram_peak_model(info, 1, ProfileModel::gaussian);
  EXPECT_EQ(model.family, PeakFamily::constant_wavelength);
  EXPECT_EQ(model.profile_type, 3);
  // The axial divergence and the anisotropic strain terms are named, not silently lost.
  EXPECT_EQ(unmodelled_names(model), "S/L H/L stec ptec ");
  EXPECT_EQ(peak_model_description(model, histogram_settings(info, 1)),
            "Constant-wavelength X-ray data (PXC), GSAS profile type 3: wavelength 0.413529 A, zero 0.0 centidegrees,"
            " POLA 0.99 with IPOLA 0");
  // 0 2 0 of b = 13.803014 Å at 3.4336°, full width 0.0072°, one line.
  const ReflectionPeak peak = model_peak(model, 13.803014f / 2);
  EXPECT_NEAR(peak.position, 3433.6, 0.1);
  EXPECT_NEAR(peak.fwhm, 7.2, 0.05);
  EXPECT_EQ(peak.second_ratio, 0.0f);
  const double theta = peak.position / 2000.0 * pi / 180.0, c2 = std::cos(2 * theta);
  EXPECT_NEAR(peak.lorentz, (0.99 + 0.01 * c2 * c2) / (std::sin(theta) * std::sin(theta) * std::cos(theta)),
              1e-5 * peak.lorentz);
  // The real profiles take S/L and H/L (0.0011 each). The pseudo-Voigt of 0 2 0 at
  // 3.4336°: σ² = 0.06027 centideg² (Gaussian width 0.5781), γ = LX/cos θ + LY·tan θ =
  // 0.2568, full width 0.7243 centidegrees, q = 0.3546 and η = 0.429.
  const HistogramPeakModel real = histogram_peak_model(info, 1, ProfileModel::real);
  EXPECT_EQ(unmodelled_names(real), "stec ptec ");
  const PeakShape shape = model_peak(real, 13.803014f / 2).shape;
  EXPECT_EQ(shape.family, PeakShapeFamily::cw_pseudo_voigt);
  EXPECT_NEAR(shape.s_over_l, 0.0011, 1e-9);
  EXPECT_NEAR(shape.h_over_l, 0.0011, 1e-9);
  EXPECT_NEAR(shape.eta, 0.429, 0.001);
}

TEST(HistogramPeakModel, LeadSulphateNeutronIsConstantWavelengthWithoutPolarisation) {
  // The records of the neutron refinement of lead sulphate: "PNC", 1.909 Å, zero
  // −2.04189 centidegrees (refined, flag Z), POLA 0 and a ratio .5 that mean nothing for
  // neutrons; type 2 with 12 terms, GU GV GW and asym refined.
  TemporaryDirectory directory;
  const std::string name = directory.file("PBSO4N");
  write_file(name + ".EXP",
             joined_lines({" EXPR  HTYP1  PNC ",
                           " EXPR  NHST     1",
                           "HAP1 1PRCF      2   12   0.01000    0YYYNNNYNNNNN",
                           "HAP1 1PRCF 1   0.232295E+03  -0.659301E+03   0.754334E+03   0.000000E+00",
                           "HAP1 1PRCF 2   0.000000E+00   0.000000E+00   0.294778E+02   0.000000E+00",
                           "HAP1 1PRCF 3   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00",
                           "HST  1 ICONS  1.909000  0.000000  -2.04189    Z       0.000000    0    .50000"}));
  const ExperimentInfo info = quietly_read(name);
  const HistogramPeakModel model = histogram_peak_model(info, 1, ProfileModel::gaussian);
  EXPECT_EQ(model.family, PeakFamily::constant_wavelength);
  EXPECT_EQ(model.radiation, powder::Radiation::cw_neutron);
  EXPECT_EQ(unmodelled_names(model), "asym ");
  EXPECT_EQ(peak_model_description(model, histogram_settings(info, 1)),
            "Constant-wavelength neutron data (PNC), GSAS profile type 2: wavelength 1.909 A, zero -2.04189 "
            "centidegrees");
  // 1 0 1 of the X-ray cell (d = 5.38147 Å): one line at 2·asin(λ/2d) − 0.0204189°, a
  // Gaussian of full width 0.597°, and the Lorentz factor alone (with the X-ray form
  // of code 0 and POLA 0 it would be cos²2θ times that).
  const ReflectionPeak peak = model_peak(model, 5.38147f);
  const double bragg = std::asin(1.909 / (2 * 5.38147));
  EXPECT_NEAR(peak.position, (2 * bragg * 180 / pi - 0.0204189) * 1000, 0.01);
  EXPECT_EQ(peak.second_ratio, 0.0f);
  EXPECT_NEAR(peak.fwhm, 597.0, 2.0);
  // Widths and Lp are taken at the peak's own angle, the zero included.
  const double theta = peak.position / 2000.0 * pi / 180.0;
  EXPECT_NEAR(peak.lorentz, 1 / (std::sin(theta) * std::sin(theta) * std::cos(theta)), 1e-5 * peak.lorentz);
  // Real profiles: asym 29.4778 as S/L = H/L = 0.0507, no Lorentzian part (η = 0).
  const HistogramPeakModel real = histogram_peak_model(info, 1, ProfileModel::real);
  EXPECT_EQ(unmodelled_names(real), "");
  const PeakShape shape = model_peak(real, 5.38147f).shape;
  EXPECT_NEAR(shape.s_over_l, std::sqrt(29.4778 * pi / 36000), 1e-9);
  EXPECT_EQ(shape.eta, 0.0);
}

TEST(HistogramPeakModel, AluminaTimeOfFlightTypeOneOnBanksOnBothSides) {
  const std::string folder = gsas_examples_directory();
  TemporaryDirectory directory;
  ASSERT_EQ(symlink((folder + "/tof2.exp").c_str(), directory.file("tof2.EXP").c_str()), 0);
  const ExperimentInfo info = quietly_read(directory.file("tof2"));
  const HistogramPeakModel bank1 = histogram_peak_model(info, 1, ProfileModel::gaussian);
  EXPECT_EQ(bank1.family, PeakFamily::tof_back_to_back);
  EXPECT_EQ(bank1.profile_type, 1);
  EXPECT_EQ(unmodelled_names(bank1), "rstr ");
  EXPECT_EQ(peak_model_description(bank1, histogram_settings(info, 1)),
            "Time-of-flight neutron data (PNT), GSAS profile type 1: DIFC 5074.11, DIFA -2.1, ZERO 3.29 microseconds,"
            " bank at 2theta 151.0 degrees");
  // 0 1 2 of alumina (d = 3.47908 Å): t = 17631.1 µs, d⁴·sin 75.5° = 141.8.
  const ReflectionPeak peak = model_peak(bank1, 3.47908f);
  EXPECT_NEAR(peak.position, 17631.1, 0.1);
  EXPECT_NEAR(peak.lorentz, 141.8, 0.05);
  // α = 5/d, β = 0.0281732 + 0.00712807/d⁴, σ² = 45.8784·d²: wider than its Gaussian
  // and narrower than the Gaussian and the two exponential half widths added.
  const double d = 3.47908, alpha = 5 / d, beta = 0.0281732 + 0.00712807 / std::pow(d, 4);
  const double gauss = std::sqrt(8 * std::log(2.0) * 45.8784 * d * d);
  EXPECT_GT(peak.fwhm, gauss);
  EXPECT_LT(peak.fwhm, gauss + std::log(2.0) * (alpha + beta) / (alpha * beta));
  // The real profile: the exponentials and the Gaussian of these rates and variance.
  const PeakShape shape = model_peak(histogram_peak_model(info, 1, ProfileModel::real), 3.47908f).shape;
  EXPECT_EQ(shape.family, PeakShapeFamily::tof_back_to_back);
  EXPECT_NEAR(shape.exponentials.alpha, alpha, 1e-6 * alpha);
  EXPECT_NEAR(shape.exponentials.beta, beta, 1e-6 * beta);
  EXPECT_NEAR(shape.exponentials.sigma2, 45.8784 * d * d, 1e-4 * d * d);
  EXPECT_EQ(shape.exponentials.gamma, 0.0);
  // Bank 2 stands on the other side of the beam, at −151°: the same Bragg angle.
  const ReflectionPeak other_side = model_peak(histogram_peak_model(info, 2, ProfileModel::gaussian), 3.47908f);
  EXPECT_EQ(other_side.lorentz, peak.lorentz);
}

}  // namespace
