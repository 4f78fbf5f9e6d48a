#pragma once
// The fixture of a test that runs in a fresh empty working directory of its own: the
// readers and writers of both programs open their files by relative name in the
// working directory. The test changes into the directory before it starts and back
// when it ends; the directory goes with all it holds.

#include <gtest/gtest.h>

#include <filesystem>

#include "test_files.h"

class ScratchDirectory : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const TemporaryDirectory scratch;
  const std::filesystem::path& directory = scratch.path;

 private:
  std::filesystem::path previous_;
};
