// Test program: runs the GSAS interface as the front end does and writes what it
// gathered to gathered_dataset.txt in the working directory, so that the process tests
// can check the dataset. Not part of the product.
//
//   gsas_gather_test_driver [GSAS_DIRECTORY [gaussian]]
//
// gathers for the real profiles, or with "gaussian" for the Gaussian ones.

#include <cstdio>
#include <string>

#include "gsas/gather_from_gsas.h"
#include "common/program_stop.h"

namespace {

// Entries past the count must keep the zero they started with.
template <class T>
int nonzero_past(const OneBased<T>& array, int32_t count) {
  int n = 0;
  for (int32_t i = count + 1; i <= array.size(); ++i)
    if (array[i] != T{}) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  FrontEndDataset dataset = make_empty_dataset(max_points, max_reflections);
  const std::string directory = argc > 1 ? argv[1] : "";
  const ProfileModel profiles = argc > 2 && std::string(argv[2]) == "gaussian" ? ProfileModel::gaussian : ProfileModel::real;
  const int status = exit_status_of([&] { gather_from_gsas(directory, profiles, max_points, max_reflections, dataset); });
  if (status != 0) return status;

  std::FILE* out = std::fopen("gathered_dataset.txt", "w");
  if (out == nullptr) return 2;
  const HistogramPoints& p = dataset.points;
  const ReflectionTable& r = dataset.reflections;
  std::fprintf(out, "points %d capacity %ld\n", p.point_count, p.point_x.size());
  for (int32_t i = 1; i <= p.point_count; ++i)
    std::fprintf(out, "%.9g %.9g\n", static_cast<double>(p.point_x[i]), static_cast<double>(p.point_y[i]));
  std::fprintf(out, "reflections %d capacity %ld\n", r.reflection_count, r.refl_h.size());
  for (int32_t i = 1; i <= r.reflection_count; ++i) {
    const PeakShape& shape = r.refl_shape[i];
    const powder::BackToBackPeak& e = shape.exponentials;
    std::fprintf(out, "%d %d %d %.9g %.9g %.9g %.9g %.9g %.9g %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n",
                 r.refl_h[i], r.refl_k[i], r.refl_l[i], static_cast<double>(r.refl_intensity[i]),
                 static_cast<double>(r.refl_position[i]), static_cast<double>(r.refl_fwhm[i]),
                 static_cast<double>(r.refl_lorentz[i]), static_cast<double>(r.refl_position2[i]),
                 static_cast<double>(r.refl_ratio2[i]), static_cast<int>(shape.family), shape.eta, shape.s_over_l,
                 shape.h_over_l, e.alpha, e.beta, e.sigma2, e.gamma);
  }
  const int untouched = nonzero_past(p.point_x, p.point_count) + nonzero_past(p.point_y, p.point_count) +
                        nonzero_past(r.refl_h, r.reflection_count) + nonzero_past(r.refl_k, r.reflection_count) +
                        nonzero_past(r.refl_l, r.reflection_count) +
                        nonzero_past(r.refl_intensity, r.reflection_count) +
                        nonzero_past(r.refl_position, r.reflection_count) +
                        nonzero_past(r.refl_fwhm, r.reflection_count) +
                        nonzero_past(r.refl_lorentz, r.reflection_count) +
                        nonzero_past(r.refl_position2, r.reflection_count) +
                        nonzero_past(r.refl_ratio2, r.reflection_count);
  std::fprintf(out, "nonzero past the counts %d\n", untouched);
  std::fclose(out);
  return 0;
}
