// Instrument parameter files: the real GSAS .prm files and the .instprm file of the
// test data with the values their records hold, the conversion of every GSAS profile
// type into the common record, and the bad files that stop with a message.

#include "powder/instrument_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "powder/gsas_profile_terms.h"
#include "powder_test_support.h"

namespace {

using powder::InstrumentParameters;
using powder::ProfileFamily;
using powder::Radiation;

TEST(GsasInstrumentFile, LabXRayWithKAlphaDoubletPolarisationAndAxialDivergence) {
  // The expected values below are those the records of this file hold. They are compared exactly
  // because a decimal read from text gives the same double as the same literal here.
  const InstrumentParameters p = powder::read_instrument_file(real_file("INST_XRY.PRM"));
  EXPECT_EQ(p.format, powder::InstrumentFormat::gsas_prm);
  EXPECT_EQ(p.radiation, Radiation::cw_xray);
  EXPECT_EQ(p.type_code, "PXCR");
  EXPECT_EQ(p.cw.lambda1, 1.5405);
  EXPECT_EQ(p.cw.lambda2, 1.5443);
  EXPECT_EQ(p.cw.lambda2_ratio, 0.5);
  EXPECT_EQ(p.cw.zero, 0.0);
  EXPECT_EQ(p.cw.polarisation, 0.7);
  EXPECT_EQ(p.cw.polarisation_form, 0);
  // Stops the test before the element access below if no set was read.
  ASSERT_EQ(p.gsas_profiles.size(), 1u);
  const powder::GsasProfileSet& set = p.gsas_profiles[0];
  EXPECT_EQ(set.number, 1);
  EXPECT_EQ(set.type, 3);
  EXPECT_EQ(set.cutoff, 0.01);
  // The eight terms in the order of type 3: three Gaussian terms, gp, lx, ly, then S/L and H/L.
  // The fourth, 0.1, must therefore turn up as gp, and the two values of 0.015 as the axial
  // ratios.
  EXPECT_EQ(set.terms, (std::vector<double>{2, -2, 5, 0.1, 0, 0, 0.015, 0.015}));
  // Holds the number of the set that was converted into cw_profile, here the only one.
  EXPECT_EQ(p.profile_set, 1);
  EXPECT_EQ(p.family, ProfileFamily::cw_pseudo_voigt_axial);
  EXPECT_EQ(p.cw_profile.gu, 2.0);
  EXPECT_EQ(p.cw_profile.gv, -2.0);
  EXPECT_EQ(p.cw_profile.gw, 5.0);
  EXPECT_EQ(p.cw_profile.gp, 0.1);
  EXPECT_EQ(p.cw_profile.s_over_l, 0.015);
  EXPECT_EQ(p.cw_profile.h_over_l, 0.015);
  EXPECT_EQ(powder::abscissa_of(p.radiation), powder::Abscissa::two_theta_degrees);
}

TEST(GsasInstrumentFile, NeutronFileKeepsBothProfileSetsAndConvertsTheFirst) {
  // Not const, because use_profile_set changes the record below.
  InstrumentParameters p = powder::read_instrument_file(real_file("inst_d1a.prm"));
  EXPECT_EQ(p.radiation, Radiation::cw_neutron);
  EXPECT_EQ(p.type_code, "PNCR");
  EXPECT_EQ(p.cw.lambda1, 1.909);
  EXPECT_EQ(p.cw.lambda2, 0.0);
  EXPECT_EQ(p.cw.lambda2_ratio, 0.0);  // one line
  EXPECT_EQ(p.cw.zero, -0.1);          // centidegrees
  EXPECT_EQ(p.cw.polarisation, 0.0);
  // Both sets are kept as raw terms although only one is converted, which is what lets a caller
  // change sets later without reading the file again.
  ASSERT_EQ(p.gsas_profiles.size(), 2u);
  EXPECT_EQ(p.gsas_profiles[0].type, 1);
  EXPECT_EQ(p.gsas_profiles[1].type, 2);
  EXPECT_EQ(p.gsas_profiles[1].terms, (std::vector<double>{354.031, -760.404, 651.592, 0, 0, 0}));
  EXPECT_EQ(p.profile_set, 1);
  EXPECT_EQ(p.family, ProfileFamily::cw_gaussian);
  EXPECT_EQ(p.cw_profile.gu, 354.031);
  EXPECT_EQ(p.cw_profile.gv, -760.404);
  EXPECT_EQ(p.cw_profile.gw, 651.592);

  // Converts the kept terms of set 2 over those of set 1. The family must change with them, from
  // Gaussian to pseudo-Voigt, or the peak would be computed with the wrong shape.
  powder::use_profile_set(p, 2);
  EXPECT_EQ(p.profile_set, 2);
  EXPECT_EQ(p.family, ProfileFamily::cw_pseudo_voigt);
  EXPECT_EQ(p.cw_profile.gw, 651.592);
  EXPECT_EQ(p.cw_profile.lx, 0.0);
  // Asking for an absent set stops with an input error that lists the sets of the bank, in the
  // same form as the message for an absent bank.
  const std::string message = input_error_of([&] { powder::use_profile_set(p, 3); });
  EXPECT_NE(message.find("found the profile sets 1, 2; expected profile set 3 of bank 1"), std::string::npos)
      << message;
}

TEST(GsasInstrumentFile, TimeOfFlightBanksWithTheirConstantsAngleAndFlightPath) {
  const InstrumentParameters p = powder::read_instrument_file(real_file("I22jan99.prm"));
  EXPECT_EQ(p.radiation, Radiation::tof_neutron);
  EXPECT_EQ(p.type_code, "PNTR");
  EXPECT_EQ(p.tof.difc, 5074.11);
  EXPECT_EQ(p.tof.difa, -2.10);
  EXPECT_EQ(p.tof.zero, 3.29);
  EXPECT_EQ(p.tof.two_theta, 151.0);
  // The flight path is the sum of two lengths, 9.07617 + 1.2495 = 10.32567, so it is compared to
  // within a few units in the last place and not bit by bit.
  EXPECT_DOUBLE_EQ(p.tof.flight_path, 9.07617 + 1.2495);
  ASSERT_EQ(p.gsas_profiles.size(), 1u);
  // In the order of type 1 the first four are the alpha and beta terms and the next three sig0,
  // sig1 and sig2, so 38.2428 in sixth place is sig1.
  EXPECT_EQ(p.gsas_profiles[0].terms,
            (std::vector<double>{0, 5, 0.0281732, 0.00712807, 0, 38.2428, 0, 0, 0}));  // nine terms, three records
  EXPECT_EQ(p.family, ProfileFamily::tof_exponentials_gaussian);
  EXPECT_EQ(p.tof_profile.alpha0, 0.0);
  EXPECT_EQ(p.tof_profile.alpha1, 5.0);
  EXPECT_EQ(p.tof_profile.beta0, 0.0281732);
  EXPECT_EQ(p.tof_profile.beta1, 0.00712807);
  EXPECT_EQ(p.tof_profile.sig1, 38.2428);
  EXPECT_EQ(powder::abscissa_of(p.radiation), powder::Abscissa::time_of_flight_microseconds);

  // A second read of the same file for another bank has to take the constants, the angle and the
  // profile terms of that bank together; a mixture would shift or misshape the peaks.
  const InstrumentParameters second = powder::read_instrument_file(real_file("I22jan99.prm"), 2);
  EXPECT_EQ(second.bank, 2);
  EXPECT_EQ(second.tof.difc, 5073.42);
  EXPECT_EQ(second.tof.two_theta, -151.0);  // the bank on the far side of the beam
  EXPECT_EQ(second.tof_profile.sig1, 73.077);
  const std::string message = input_error_of([] { powder::read_instrument_file(real_file("I22jan99.prm"), 9); });
  EXPECT_NE(message.find("found the banks 1, 2, 3, 4, 5, 6, 7, 8; expected bank 9"), std::string::npos) << message;
}

TEST(InstprmFile, SynchrotronBeamlineInTheUnitsOfTheGsasRecords) {
  const InstrumentParameters p = powder::read_instrument_file(real_file("BNL-I.instprm"));
  EXPECT_EQ(p.format, powder::InstrumentFormat::instprm);
  EXPECT_EQ(p.radiation, Radiation::cw_xray);
  EXPECT_EQ(p.cw.lambda1, 1.148407);
  EXPECT_EQ(p.cw.lambda2, 0.0);
  EXPECT_EQ(p.cw.lambda2_ratio, 0.0);
  EXPECT_EQ(p.cw.zero, 0.0);
  EXPECT_EQ(p.cw.polarisation, 0.99);
  EXPECT_EQ(p.cw.polarisation_form, 0);
  EXPECT_EQ(p.family, ProfileFamily::cw_pseudo_voigt_axial);
  EXPECT_EQ(p.cw_profile.gu, 5.9840407759);
  EXPECT_EQ(p.cw_profile.gv, -1.28771353531);
  EXPECT_EQ(p.cw_profile.gw, 0.118521878603);
  EXPECT_EQ(p.cw_profile.lx, -0.0977791308891);
  EXPECT_EQ(p.cw_profile.ly, 4.40147397286);
  // The file gives one number, the sum of S/L and H/L, and half goes to each. Halving a double is
  // exact here, so exact equality holds.
  EXPECT_EQ(p.cw_profile.s_over_l, 0.5 * 0.0264356231583);
  EXPECT_EQ(p.cw_profile.h_over_l, 0.5 * 0.0264356231583);
  // An .instprm file has no numbered sets: its terms go straight to cw_profile, the list stays
  // empty and profile_set is 0.
  EXPECT_TRUE(p.gsas_profiles.empty());
  EXPECT_EQ(p.profile_set, 0);
}

TEST(InstprmFile, ZeroInDegreesBecomesCentidegreesAndTwoLinesTakeTheirRatio) {
  const FileWith file("lab.instprm",
                      "#hand-made\n"
                      "Type:PXC\n"
                      "Lam1:1.5405\nLam2:1.5443\nI(L2)/I(L1):0.48\n"
                      "Zero:-0.0123\nPolariz.:0.5\nAzimuth:0.0\n"
                      "U:2\nV:-2\nW:5\nX:1.5\nY:3\nZ:0.25\nSH/L:0.002\n");
  const InstrumentParameters p = powder::read_instrument_file(file.path);
  EXPECT_EQ(p.cw.lambda1, 1.5405);
  EXPECT_EQ(p.cw.lambda2, 1.5443);
  EXPECT_EQ(p.cw.lambda2_ratio, 0.48);
  // -0.0123 degrees times 100 is -1.23 centidegrees, the unit of the GSAS records. The product may
  // round, hence the comparison to a few units in the last place.
  EXPECT_DOUBLE_EQ(p.cw.zero, -1.23);
  EXPECT_EQ(p.cw_profile.lz, 0.25);
  // SH/L of 0.002 halved, as for the beamline file.
  EXPECT_EQ(p.cw_profile.s_over_l, 0.001);
}

TEST(InstprmFile, TimeOfFlightBanksAndTheirTerms) {
  // The first bank leaves out difB, beta-q, sig-q, X, Y, Z and fltPath, which are optional; the
  // second gives them. A bank number may be written 1.0, while 1.5 is refused in the table of bad
  // files below.
  const FileWith file(
      "tof.instprm",
      "Bank:1.0\nType:PNT\ndifC:5000\ndifA:-2\nZero:3\nalpha:5\nbeta-0:0.03\nbeta-1:0.007\n"
      "sig-0:1\nsig-1:40\nsig-2:0.5\n2-theta:150\n"
      "Bank:2.0\nType:PNT\ndifC:3800\ndifA:-3\ndifB:0.5\nZero:-6\nalpha:4\nbeta-0:0.029\nbeta-1:0.0035\n"
      "beta-q:0.1\nsig-0:2\nsig-1:80\nsig-2:0.25\nsig-q:0.75\nX:1.5\nY:2.5\nZ:0.5\n2-theta:90\nfltPath:10.5\n");
  // Bank 2 differs from bank 1 in every number the two share, so a term taken from the wrong bank
  // shows up.
  const InstrumentParameters p = powder::read_instrument_file(file.path, 2);
  EXPECT_EQ(p.radiation, Radiation::tof_neutron);
  EXPECT_EQ(p.family, ProfileFamily::tof_exponentials_pseudo_voigt);
  EXPECT_EQ(p.tof.difc, 3800.0);
  EXPECT_EQ(p.tof.difa, -3.0);
  EXPECT_EQ(p.tof.difb, 0.5);
  EXPECT_EQ(p.tof.zero, -6.0);
  EXPECT_EQ(p.tof.two_theta, 90.0);
  EXPECT_EQ(p.tof.flight_path, 10.5);
  const powder::TofProfile& t = p.tof_profile;
  // The format has a single alpha, divided by d, so the constant part is zero.
  EXPECT_EQ(t.alpha0, 0.0);
  EXPECT_EQ(t.alpha1, 4.0);  // α = alpha/d
  EXPECT_EQ(t.beta0, 0.029);
  EXPECT_EQ(t.beta1, 0.0035);
  EXPECT_EQ(t.beta_q, 0.1);
  EXPECT_EQ(t.sig0, 2.0);
  EXPECT_EQ(t.sig1, 80.0);
  EXPECT_EQ(t.sig2, 0.25);
  EXPECT_EQ(t.sig_q, 0.75);
  EXPECT_EQ(t.gamma0, 0.5);  // Z
  EXPECT_EQ(t.gamma1, 1.5);  // X·d
  EXPECT_EQ(t.gamma2, 2.5);  // Y·d²
  // Read after bank 2 to show that absent entries become zero and do not borrow the values of the
  // other bank.
  const InstrumentParameters first = powder::read_instrument_file(file.path, 1);
  EXPECT_EQ(first.tof.difc, 5000.0);
  EXPECT_EQ(first.tof_profile.gamma1, 0.0);  // X absent
  EXPECT_EQ(first.tof.flight_path, 0.0);     // not given
}

// Every GSAS profile type on terms numbered 1, 2, 3, ...: each converted field must
// hold the number of the term the type lists under its name.
struct Conversion {
  // A type number means something only together with the radiation: type 1 is a plain Gaussian at
  // constant wavelength, but exponentials with a Gaussian for time of flight.
  Radiation radiation;
  int type;
  ProfileFamily family;
  // Pairs of a pointer to a profile field and the term number it must hold, so one loop can check
  // different fields for different types. A number of 0 says that the type has no such term and
  // the field must stay zero. A row fills only the list of its own radiation.
  std::vector<std::pair<double powder::CwProfile::*, double>> cw;
  std::vector<std::pair<double powder::TofProfile::*, double>> tof;
};

using C = powder::CwProfile;
using T = powder::TofProfile;
// clang-format off
const Conversion conversions[] = {
    {Radiation::cw_xray, 1, ProfileFamily::cw_gaussian,
     {{&C::gu, 1}, {&C::gv, 2}, {&C::gw, 3}, {&C::asym, 4}, {&C::lx, 0}}, {}},
    {Radiation::cw_xray, 2, ProfileFamily::cw_pseudo_voigt,
     {{&C::gu, 1}, {&C::gw, 3}, {&C::lx, 4}, {&C::ly, 5}, {&C::trns, 6}, {&C::asym, 7}, {&C::shft, 8}, {&C::gp, 9}}, {}},
    {Radiation::cw_neutron, 3, ProfileFamily::cw_pseudo_voigt_axial,
     {{&C::gp, 4}, {&C::lx, 5}, {&C::ly, 6}, {&C::s_over_l, 7}, {&C::h_over_l, 8}, {&C::trns, 9}, {&C::shft, 10}}, {}},
    {Radiation::cw_xray, 4, ProfileFamily::cw_pseudo_voigt_axial,
     {{&C::gp, 4}, {&C::lx, 5}, {&C::ly, 0}, {&C::trns, 7}, {&C::shft, 8}, {&C::s_over_l, 10}, {&C::h_over_l, 11}}, {}},
    {Radiation::cw_xray, 5, ProfileFamily::cw_pseudo_voigt_axial,
     {{&C::ly, 6}, {&C::h_over_l, 8}, {&C::shft, 10}}, {}},
    {Radiation::tof_neutron, 1, ProfileFamily::tof_exponentials_gaussian, {},
     {{&T::alpha0, 1}, {&T::alpha1, 2}, {&T::beta0, 3}, {&T::beta1, 4}, {&T::sig0, 5}, {&T::sig1, 6}, {&T::sig2, 7},
      {&T::gamma0, 0}}},
    {Radiation::tof_neutron, 2, ProfileFamily::tof_ikeda_carpenter, {},
     {{&T::alpha0, 0}, {&T::alpha1, 0}, {&T::beta0, 0}, {&T::sig0, 5}, {&T::sig2, 7}, {&T::gamma0, 8},
      {&T::gamma1, 9}, {&T::gamma2, 10}}},
    {Radiation::tof_neutron, 3, ProfileFamily::tof_exponentials_pseudo_voigt, {},
     {{&T::alpha0, 0}, {&T::alpha1, 1}, {&T::beta0, 2}, {&T::beta1, 3}, {&T::sig0, 4}, {&T::sig1, 5}, {&T::sig2, 6},
      {&T::gamma0, 7}, {&T::gamma1, 8}, {&T::gamma2, 9}}},
    {Radiation::tof_neutron, 4, ProfileFamily::tof_exponentials_pseudo_voigt, {},
     {{&T::alpha1, 1}, {&T::beta1, 3}, {&T::sig0, 0}, {&T::sig1, 4}, {&T::sig2, 5}, {&T::gamma0, 0}, {&T::gamma2, 6}}},
    {Radiation::tof_neutron, 5, ProfileFamily::tof_exponentials_pseudo_voigt, {},
     {{&T::alpha1, 1}, {&T::sig2, 6}, {&T::gamma2, 9}}},
};
// clang-format on

TEST(GsasProfileTerms, EachTypeTakesItsTermsByTheirPlaceInTheSet) {
  for (const Conversion& c : conversions) {
    powder::GsasProfileSet set;
    // A number other than the usual 1, so that the check of profile_set shows it was copied from
    // the set.
    set.number = 4;
    set.type = c.type;
    // The value of a term is its place, so a converted field tells where it came from: s_over_l of
    // type 4 must read 10, and 7 would mean it was taken by the layout of type 3.
    for (int i = 1; i <= 21; ++i) set.terms.push_back(i);
    // A new record for each row, so a field filled by the previous type cannot satisfy the check.
    InstrumentParameters p;
    // Has to be set before the conversion, which picks the table of types by the radiation.
    p.radiation = c.radiation;
    ASSERT_TRUE(powder::convert_gsas_profile(set, p)) << c.type;
    EXPECT_EQ(p.family, c.family) << c.type;
    EXPECT_EQ(p.profile_set, 4);
    for (const auto& [field, term] : c.cw) EXPECT_EQ(p.cw_profile.*field, term) << "cw type " << c.type;
    for (const auto& [field, term] : c.tof) EXPECT_EQ(p.tof_profile.*field, term) << "tof type " << c.type;
  }
}

TEST(GsasProfileTerms, TermsTheCountLeavesOutAreZeroAndUnknownTypesAreRefused) {
  powder::GsasProfileSet set;
  set.type = 2;
  // gw is the third term and is present; gp is the ninth and lies past the end of the list, so it
  // must read as zero and not reach outside the vector.
  set.terms = {232.295, -659.301, 754.334};  // three of type 2's terms
  InstrumentParameters p;
  p.radiation = Radiation::cw_neutron;
  ASSERT_TRUE(powder::convert_gsas_profile(set, p));
  EXPECT_EQ(p.cw_profile.gw, 754.334);
  EXPECT_EQ(p.cw_profile.gp, 0.0);
  set.type = 6;
  // Called directly, the converter reports an unknown type by returning false. Reading a file with
  // such a type stops with a message instead, as the table of bad files shows.
  EXPECT_FALSE(powder::convert_gsas_profile(set, p));
  set.type = -1;  // a time-of-flight table lookup
  p.radiation = Radiation::tof_neutron;
  EXPECT_FALSE(powder::convert_gsas_profile(set, p));
}

TEST(GsasProfileTerms, TermsAreNamedByPlaceWithTheTailsOfTypesFourAndFive) {
  using powder::ProfileMethod;
  const ProfileMethod cw = ProfileMethod::constant_wavelength, tof = ProfileMethod::time_of_flight;
  struct Case {
    ProfileMethod method;
    int type, number;
    const char* name;
  };
  // Past the named terms the types with a tail count on from 1: type 5 at constant wavelength
  // names 13, so term 14 is "Dij 1", and the time-of-flight type 5 names 15, so term 17 is "Dij
  // 2". Type 3 has no tail and type 7 no names, so they fall back to "term" and the number.
  const Case cases[] = {
      {cw, 2, 7, "asym"},        {cw, 3, 8, "H/L"},   {cw, 4, 13, "Stephens 1"}, {cw, 5, 13, "sfec"},
      {cw, 5, 14, "Dij 1"},      {cw, 3, 20, "term 20"}, {tof, 2, 4, "switch"},  {tof, 5, 15, "rsca"},
      {tof, 5, 17, "Dij 2"},     {tof, 4, 12, "eta"},  {tof, 7, 1, "term 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(powder::gsas_term_name(c.method, c.type, c.number), c.name) << c.type << " " << c.number;
    const int number = powder::gsas_term_number(c.method, c.type, c.name);
    // The way back from name to number works for the listed names only. The names with a space,
    // such as "Stephens 1" or "term 20", are made up from the place and must give 0.
    EXPECT_EQ(number, std::string(c.name).find(' ') == std::string::npos ? c.number : 0) << c.name;
  }
  // These sizes fix where the tails begin; a name added to or dropped from the list would renumber
  // the terms after it.
  EXPECT_EQ(powder::gsas_profile_terms(cw, 5).names.size(), 13u);
  EXPECT_EQ(powder::gsas_profile_terms(tof, 5).names.size(), 15u);
  EXPECT_EQ(powder::gsas_profile_terms(cw, 3).tail, nullptr);
  // An unknown type gives an empty list and not an error, so a caller can still name its terms by
  // number.
  EXPECT_TRUE(powder::gsas_profile_terms(tof, 0).names.empty());
}

struct BadInstrument {
  // Also gives the test its name, so it has to differ from row to row.
  const char* what;
  std::string content;
  int bank;
  std::string where;
  // Pieces that must occur somewhere in the message; their order is not checked.
  std::vector<std::string> message;
};

const std::string xray_head = "INS   BANK      1\nINS   HTYPE   PXCR\n";
// The key takes twelve columns and the values follow in fields, so the "value columns 1-10" of a
// message hold the first wavelength and 21-30 the zero point. A blank too many moves a number into
// the next field.
const std::string xray_icons = "INS  1 ICONS  1.540500  1.544300       0.0         0       0.7    0       0.5\n";
// A heading that announces type 3 with 8 terms, then two records of four terms. The "term record
// missing" row repeats this without the last record.
const std::string type3 =
    "INS  1PRCF1     3    8      0.01\n"
    "INS  1PRCF11   2.000000E+00  -2.000000E+00   5.000000E+00   0.100000E+00\n"
    "INS  1PRCF12   0.000000E+00   0.000000E+00   0.150000E-01   0.150000E-01\n";
const std::string tof_head = "INS   HTYPE   PNTR\nINS  1 ICONS   5074.11     -2.10      3.29\n";
// One announced term and one record, enough for a valid set, so the rows using it fail on the bank
// angle and not on the profile.
const std::string tof_set = "INS  1PRCF1     1    1   0.01000\nINS  1PRCF11    .000000E+00\n";

// clang-format off
const BadInstrument bad_instruments[] = {
    {"no type", "INS  1 ICONS  1.5405\n", 1, ":", {"no record \"INS   HTYPE \""}},
    {"energy dispersive", "INS   HTYPE   PXER\n" + xray_icons + type3, 1, ", line 1",
     {"the histogram type \"PXER\"", "PXC, PNC or PNT"}},
    {"bank missing", xray_head + xray_icons + type3, 2, ":", {"found the banks 1; expected bank 2"}},
    {"fewer banks declared", xray_head + xray_icons + "INS  2 ICONS  1.540500\n", 2, ", line 1",
     {"a bank count of 1"}},
    {"wavelength zero", xray_head + "INS  1 ICONS  0.000000\n" + type3, 1, ", line 3",
     {"the wavelength λ1 = 0 Å", "above 0"}},
    {"junk wavelength", xray_head + "INS  1 ICONS  1.54x500\n" + type3, 1, ", line 3",
     {"\"1.54x500\" in value columns 1-10 of \"INS  1 ICONS\"", "the wavelength λ1 (Å)"}},
    {"polarisation form 3",
     xray_head + "INS  1 ICONS  1.540500  1.544300       0.0         0       0.7    3\n" + type3, 1, ", line 3",
     {"IPOLA 3", "0, 1, 2 or 4"}},
    {"no profile set", xray_head + xray_icons, 1, ":", {"no profile set of bank 1"}},
    {"term record missing",
     xray_head + xray_icons + "INS  1PRCF1     3    8      0.01\n"
                              "INS  1PRCF11   2.000000E+00  -2.000000E+00   5.000000E+00   0.100000E+00\n",
     1, ", line 4", {"8 terms announced and no record \"INS  1PRCF12\""}},
    {"too many terms", xray_head + xray_icons + "INS  1PRCF1     3   40      0.01\n", 1, ", line 4",
     {"40 profile terms", "from 0 to 36"}},
    {"cutoff above 1", xray_head + xray_icons + "INS  1PRCF1     3    0       2.0\n", 1, ", line 4",
     {"the cutoff 2"}},
    {"unknown profile type", xray_head + xray_icons + "INS  1PRCF1     7    0      0.01\n", 1, ", line 4",
     {"profile type 7 in profile set 1", "a GSAS profile type from 1 to 5"}},
    {"record twice", xray_head + xray_icons + xray_icons + type3, 1, ", line 4",
     {"the record \"INS  1 ICONS\" again", "it stands first at line 3"}},
    {"zero of 1e31 centidegrees", xray_head + "INS  1 ICONS  1.540500  1.544300      1e31\n" + type3, 1, ", line 3",
     {"\"1e31\" in value columns 21-30", "the zero point (centidegrees), a number of magnitude at most 1e+30"}},
    {"DIFC negative", "INS   HTYPE   PNTR\nINS  1 ICONS  -5074.11\n", 1, ", line 2", {"DIFC = -5074.11"}},
    {"no bank angle", tof_head + tof_set, 1, ":", {"no record \"INS  1BNKPAR\"", "flight path and angle"}},
    {"bank angle 200", tof_head + "INS  1BNKPAR    1.2495   200.000\n" + tof_set, 1, ", line 3", {"2θ = 200"}},
    {"not a line of either", "just words\n", 1, ", line 1", {"\"just words\"", "a line Name:value"}},
    {"empty", "", 1, ":", {"no Name:value lines"}},
    {"entry missing", "Type:PXC\nLam:1.5\nZero:0\nPolariz.:0.5\nV:0\nW:1\nX:0\nY:0\nSH/L:0.002\n", 1, ":",
     {"no entry \"U\" in bank 1"}},
    {"unknown type", "Type:PXE\n", 1, ", line 1", {"the type \"PXE\""}},
    {"bad number", "Type:PNC\nLam:1.5\nZero:abc\n", 1, ", line 3", {"\"abc\" as Zero", "a number"}},
    {"zero beyond any instrument", "Type:PNC\nLam:1.5\nZero:1e307\n", 1, ", line 3",
     {"\"1e307\" as Zero", "a number of magnitude at most 1e+30"}},
    {"name twice", "Type:PNC\nLam:1.5\nLam:1.6\n", 1, ", line 3", {"the entry \"Lam\" again in bank 1"}},
    {"one and two wavelengths", "Type:PNC\nLam:1.5\nLam1:1.5\n", 1, ", line 3", {"both Lam and Lam1"}},
    {"bank not there", "Bank:1\nType:PNC\n", 3, ":", {"found the banks 1; expected bank 3"}},
    {"bank number of junk", "Bank:1.5\n", 1, ", line 1", {"\"1.5\" as a bank number"}},
};
// clang-format on

class BadInstrumentFile : public testing::TestWithParam<BadInstrument> {};

TEST_P(BadInstrumentFile, StopsWithOneMessageNamingFileLineFoundAndExpected) {
  const BadInstrument& c = GetParam();
  // The name is the same for both formats. The .instprm rows under it show that the content
  // decides how the file is read.
  const FileWith file("bad.prm", c.content);
  const std::string message = input_error_of([&] { powder::read_instrument_file(file.path, c.bank); });
  // rfind from position 0 can match only at the very start, so this asks that the message begins
  // with the path and the place.
  EXPECT_EQ(message.rfind(file.path + c.where, 0), 0u) << message;
  // The messages share one form, what was found and then what was expected, so a new message
  // without the second half fails here.
  EXPECT_NE(message.find("; expected "), std::string::npos) << message;
  for (const std::string& piece : c.message) EXPECT_NE(message.find(piece), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInstrumentFile, testing::ValuesIn(bad_instruments),
                         [](const testing::TestParamInfo<BadInstrument>& info) {
                           // GoogleTest takes only letters, digits and underscores in these names
                           // and refuses duplicates, while the descriptions contain blanks.
                           return test_name_of(info.param.what);
                         });

}  // namespace
