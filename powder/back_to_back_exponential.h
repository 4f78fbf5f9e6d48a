#pragma once
// The time-of-flight peak of a pulsed source: a rising exponential of rate α and a
// decaying one of rate β back to back (the moderator's pulse), convolved with a
// pseudo-Voigt of Gaussian variance σ² and Lorentzian full width γ (the instrument
// and the sample). In double precision, Δ and the widths in µs, the rates in 1/µs.
//
// The pseudo-Voigt is that of Thompson, Cox & Hastings (J. Appl. Cryst. 20, 79,
// 1987): full width Γ from the Gaussian width √(8 ln 2·σ²) and γ, mixing
// η = 1.36603 q − 0.47719 q² + 0.11116 q³ with q = γ/Γ. Its Gaussian part convolved
// with the exponentials is the function of Von Dreele, Jorgensen & Windsor (J. Appl.
// Cryst. 15, 581, 1982); its Lorentzian part is written with the exponential integral
// (powder/erfc_and_exponential_integral.h). With γ = 0 the peak is that of GSAS time-of-flight
// type 1; with γ > 0 that of types 3 to 5.

namespace powder {

struct BackToBackPeak {
  double alpha = 0.0;   // rise rate, > 0
  double beta = 0.0;    // decay rate, > 0
  double sigma2 = 0.0;  // Gaussian variance, > 0
  double gamma = 0.0;   // Lorentzian full width, ≥ 0
};

// The peak of unit area at distance delta from the nominal position (the time where
// the rising and the decaying exponentials meet).
double back_to_back_profile(const BackToBackPeak& peak, double delta);

// Its derivative with respect to delta, in closed form: for the Gaussian part
// N·(α·e^u erfc(y) − β·e^v erfc(z)) (the terms in erfc′ cancel), for the Lorentzian part
// the derivative of e^w E1(w), which is e^w E1(w) − 1/w. The peak's centre moves the
// other way.
double back_to_back_slope(const BackToBackPeak& peak, double delta);

// Its full width at half maximum, found numerically: the maximum by golden-section
// search, the two half-maximum points by bisection, each to a relative 1e-10 of the
// width.
double back_to_back_fwhm(const BackToBackPeak& peak);

// The offsets (from the nominal position) below and above the maximum where the
// profile falls to fraction (0 < fraction < 1) of its maximum, beyond which it keeps
// falling; found as the width is, to 1e-6 of the estimated width below. With fraction
// 0.5, high − low is the full width at half maximum.
struct BackToBackSpan {
  double low = 0.0, high = 0.0;
};
BackToBackSpan back_to_back_span(const BackToBackPeak& peak, double fraction);

// The approximation Γ + ln 2·(α + β)/(αβ): the pseudo-Voigt width plus the half
// widths of the two exponentials. It is 5 to 6 % above the true width of real
// time-of-flight peaks; kept to compare with, not used by the models.
double back_to_back_fwhm_estimate(const BackToBackPeak& peak);

}  // namespace powder
