#pragma once
// A reflection-intensity file in a scratch directory, read by get_data.

#include <string>

#include "input/reflection_data.h"
#include "scratch_directory.h"
#include "test_files.h"

class DataFile : public ScratchDirectory {
 protected:
  RunParameters params(const std::string& name, double sigma_multiply = 1.0, double cutoff = 40.0) const {
    RunParameters p;
    p.data_file_name = name;
    p.data_file_kind =
        name.ends_with(".hkl_weight") ? DataFileKind::weight_form : DataFileKind::covariance_form;
    p.sigma_multiply = sigma_multiply;
    p.correlation_cutoff = cutoff;
    return p;
  }

  // Writes the file and reads it; returns nbase.
  int32_t load(const std::string& text, const std::string& name = "data.hkl", double sigma_multiply = 1.0,
               double cutoff = 40.0) {
    write_file(name, text);
    return get_data(params(name, sigma_multiply, cutoff), records);
  }

  BlockRecords records;
};
