/*
 * Allocates the point and reflection arrays at full capacity while both counts stay 0: capacity is
 * room, not content.
 */
#include "gsas/frontend_dataset.h"

FrontEndDataset make_empty_dataset(int32_t point_capacity, int32_t reflection_capacity) {
  FrontEndDataset dataset;
  HistogramPoints& p = dataset.points;
  p.point_x = OneBased<float>(point_capacity);
  p.point_y = OneBased<float>(point_capacity);
  p.point_sigma = OneBased<float>(point_capacity);
  // The nine columns share one capacity, so one index fits them all.
  ReflectionTable& r = dataset.reflections;
  r.refl_h = r.refl_k = r.refl_l = OneBased<int32_t>(reflection_capacity);
  r.refl_intensity = r.refl_position = r.refl_fwhm = r.refl_lorentz = OneBased<float>(reflection_capacity);
  r.refl_position2 = r.refl_ratio2 = OneBased<float>(reflection_capacity);
  return dataset;
}
