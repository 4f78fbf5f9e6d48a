// The experiment-file reader of the front end: the fuzzer's bytes are FZ.EXP. What the
// reader accepts then goes through the steps that use it, as gather_from_gsas runs
// them: the choice of the peak model, the X-ray form-factor file, the data range and
// .bragg file, and the peaks of histogram 1, on a small valid histogram and reflection
// table.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "support/frontend_dataset.h"
#include "gsas/gather_from_gsas.h"

namespace {

constexpr int32_t listed_points = 4;
constexpr int32_t listed_reflections = 3;

FrontEndDataset small_dataset(OneBased<float>& refl_d) {
  FrontEndDataset dataset = make_empty_dataset(listed_points, listed_reflections);
  HistogramPoints& p = dataset.points;
  p.point_count = listed_points;
  const float x[listed_points] = {5000.0f, 9000.0f, 15000.0f, 23000.0f};
  for (int32_t i = 1; i <= listed_points; ++i) {
    p.point_x[i] = x[i - 1];
    p.point_y[i] = 10.0f * static_cast<float>(i);
  }
  ReflectionTable& r = dataset.reflections;
  r.reflection_count = listed_reflections;
  refl_d = OneBased<float>(listed_reflections);
  const float d[listed_reflections] = {2.4f, 1.6f, 0.9f};
  for (int32_t n = 1; n <= listed_reflections; ++n) {
    r.refl_h[n] = n;
    r.refl_k[n] = 0;
    r.refl_l[n] = 1;
    r.refl_intensity[n] = 100.0f;
    refl_d[n] = d[n - 1];
  }
  return dataset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InScratchDirectory here;
  write_input_file("FZ.EXP", data, size);
  const int32_t histogram_number = 1;
  // A clean stop on bad input is an expected outcome.
  run_allowing_stops([&] {
    OneBased<float> refl_d;
    FrontEndDataset dataset = small_dataset(refl_d);
    apply_experiment_file("FZ", histogram_number, ProfileModel::real, refl_d, dataset);
  });
  return 0;
}
