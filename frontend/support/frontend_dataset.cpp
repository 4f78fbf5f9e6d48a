/*
 * Gives the dataset's arrays their room before reading starts; point_count and reflection_count
 * stay 0, as capacity is not content.
 */
#include "support/frontend_dataset.h"

FrontEndDataset make_empty_dataset(int32_t point_capacity, int32_t reflection_capacity) {
  FrontEndDataset dataset;
  HistogramPoints& p = dataset.points;
  // Looping over pointers replaces the members themselves; a loop over copies would leave them
  // empty.
  for (OneBased<float>* a : {&p.point_x, &p.point_y, &p.point_sigma}) *a = OneBased<float>(point_capacity);
  ReflectionTable& r = dataset.reflections;
  for (OneBased<int32_t>* a : {&r.refl_h, &r.refl_k, &r.refl_l}) *a = OneBased<int32_t>(reflection_capacity);
  for (OneBased<float>* a : {&r.refl_intensity, &r.refl_position, &r.refl_fwhm, &r.refl_lorentz, &r.refl_position2,
                             &r.refl_ratio2})
    *a = OneBased<float>(reflection_capacity);
  return dataset;
}
