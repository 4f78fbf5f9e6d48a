// The terms of the GSAS profile types as the front end's models take them: where each
// model finds its terms, and which terms it names as left out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gsas/modelled_terms.h"

namespace {

using powder::ProfileMethod;

// Terms 1 to n with the values 1, 2, ..., n: a term's value is its number.
OneBased<float> numbered_terms(int32_t n) {
  OneBased<float> values(n);
  for (int32_t i = 1; i <= n; ++i) values[i] = static_cast<float>(i);
  return values;
}

TEST(ProfileTerms, EachModelledTermStandsAtItsPlaceInTheRecords) {
  struct Case {
    ProfileMethod method;
    int32_t type;
    const char* name;
    int32_t number;
  };
  const ProfileMethod cw = ProfileMethod::constant_wavelength, tof = ProfileMethod::time_of_flight;
  const Case cases[] = {
      {cw, 1, "GU", 1},     {cw, 1, "GW", 3},     {cw, 4, "GP", 4},     {cw, 5, "GP", 4},     {tof, 1, "alp-0", 1},
      {tof, 1, "sig-0", 5}, {tof, 5, "alp", 1},   {cw, 2, "LX", 4},      {cw, 2, "LY", 5},      {cw, 2, "trns", 6},   {cw, 2, "shft", 8},
      {cw, 2, "GP", 9},     {cw, 3, "GP", 4},      {cw, 3, "LX", 5},      {cw, 3, "LY", 6},     {cw, 3, "trns", 9},
      {cw, 3, "shft", 10},  {cw, 4, "LX", 5},      {cw, 4, "trns", 7},    {cw, 4, "shft", 8},   {cw, 5, "shft", 10},
      {cw, 5, "LY", 6},     {tof, 1, "alp-1", 2},  {tof, 1, "bet-1", 4},  {tof, 1, "sig-1", 6}, {tof, 2, "sig-0", 5},
      {tof, 2, "gam-2", 10}, {tof, 3, "alp", 1},   {tof, 3, "sig-2", 6},  {tof, 3, "gam-0", 7}, {tof, 4, "sig-1", 4},
      {tof, 4, "gam-2", 6}, {tof, 5, "gam-2", 9},
  };
  const OneBased<float> values = numbered_terms(30);
  for (const Case& c : cases)
    EXPECT_EQ(profile_term(c.method, c.type, values, 30, c.name), c.number) << c.type << " " << c.name;
}

TEST(ProfileTerms, MissingTermsCountAsZero) {
  const OneBased<float> values = numbered_terms(12);
  // An older type-2 file of 12 terms has no GP (term 9 is there) but type 3 has its
  // LY at 6; the list ends before term 18.
  EXPECT_EQ(profile_term(ProfileMethod::constant_wavelength, 2, values, 12, "GP"), 9.0);
  EXPECT_EQ(profile_term(ProfileMethod::constant_wavelength, 2, values, 8, "GP"), 0.0);
  EXPECT_EQ(profile_term(ProfileMethod::constant_wavelength, 1, values, 12, "LX"), 0.0);  // no Lorentzian part
  EXPECT_EQ(profile_term(ProfileMethod::time_of_flight, 4, values, 12, "sig-0"), 0.0);
  EXPECT_EQ(profile_term(ProfileMethod::time_of_flight, 7, values, 12, "alp"), 0.0);  // no such type
}

std::vector<std::string> names_left_out(ProfileMethod method, int32_t type, const OneBased<float>& values,
                                        int32_t count, bool axial_divergence = false) {
  std::vector<std::string> names;
  for (const UnmodelledTerm& t : unmodelled_terms(method, type, values, count, axial_divergence))
    names.push_back(t.name + "=" + std::to_string(t.number));
  return names;
}

TEST(ProfileTerms, TermsLeftOutAreNamedWhenNotZero) {
  const ProfileMethod cw = ProfileMethod::constant_wavelength, tof = ProfileMethod::time_of_flight;
  using Names = std::vector<std::string>;
  const OneBased<float> all = numbered_terms(22);
  EXPECT_EQ(names_left_out(cw, 1, all, 6), (Names{"asym=4", "F1=5", "F2=6"}));
  EXPECT_EQ(names_left_out(cw, 2, all, 18), (Names{"asym=7", "stec=10", "ptec=11", "sfec=12", "L11=13", "L22=14",
                                                   "L33=15", "L12=16", "L13=17", "L23=18"}));
  EXPECT_EQ(names_left_out(cw, 4, all, 15),
            (Names{"ptec=6", "sfec=9", "S/L=10", "H/L=11", "eta=12", "Stephens 1=13", "Stephens 2=14", "Stephens 3=15"}));
  EXPECT_EQ(names_left_out(cw, 5, all, 15),
            (Names{"S/L=7", "H/L=8", "stec=11", "ptec=12", "sfec=13", "Dij 1=14", "Dij 2=15"}));
  EXPECT_EQ(names_left_out(tof, 1, all, 12), (Names{"rstr=8", "rsta=9", "rsca=10", "s1ec=11", "s2ec=12"}));
  // Type 2 leaves its moderator terms out of its width without a word, as it always
  // has; its strain and diffractometer-constant terms are named.
  EXPECT_EQ(names_left_out(tof, 2, all, 15), (Names{"ptec=11", "stec=12", "difc=13", "difa=14", "zero=15"}));
  EXPECT_EQ(names_left_out(tof, 4, all, 13),
            (Names{"g2ec=7", "gsf=8", "rstr=9", "rsta=10", "rsca=11", "eta=12", "Stephens 1=13"}));
  // Beyond a complete list, and terms of value 0, which change nothing.
  EXPECT_EQ(names_left_out(cw, 3, all, 20).back(), "term 20=20");
  OneBased<float> sparse(19);
  sparse[7] = 0.0011f;
  sparse[12] = 0.0125425f;
  sparse[2] = -0.126f;
  const std::vector<UnmodelledTerm> left_out = unmodelled_terms(cw, 3, sparse, 19, false);
  ASSERT_EQ(left_out.size(), 2u);
  EXPECT_EQ(left_out[0].name, "S/L");
  EXPECT_EQ(left_out[0].value, 0.0011f);
  EXPECT_EQ(left_out[1].name, "ptec");
}

// The real profiles take the axial divergence: S/L and H/L where the type has them,
// and type 2's one asym; type 1's asym is another kind of asymmetry and stays named,
// and so does every other term left out.
TEST(ProfileTerms, TheRealProfilesTakeTheAxialDivergenceTerms) {
  const ProfileMethod cw = ProfileMethod::constant_wavelength, tof = ProfileMethod::time_of_flight;
  using Names = std::vector<std::string>;
  const OneBased<float> all = numbered_terms(22);
  EXPECT_EQ(names_left_out(cw, 1, all, 6, true), (Names{"asym=4", "F1=5", "F2=6"}));
  EXPECT_EQ(names_left_out(cw, 2, all, 12, true), (Names{"stec=10", "ptec=11", "sfec=12"}));
  EXPECT_EQ(names_left_out(cw, 3, all, 13, true), (Names{"stec=11", "ptec=12", "sfec=13"}));
  EXPECT_EQ(names_left_out(cw, 4, all, 13, true), (Names{"ptec=6", "sfec=9", "eta=12", "Stephens 1=13"}));
  EXPECT_EQ(names_left_out(cw, 5, all, 14, true), (Names{"stec=11", "ptec=12", "sfec=13", "Dij 1=14"}));
  EXPECT_EQ(names_left_out(tof, 1, all, 12, true), names_left_out(tof, 1, all, 12, false));
  EXPECT_EQ(names_left_out(tof, 2, all, 15, true), names_left_out(tof, 2, all, 15, false));
}

}  // namespace
