/*
 * Moves the process into the directory, and out before scratch is destroyed.
 */
#include "scratch_directory.h"

void ScratchDirectory::SetUp() {
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(directory);
}

void ScratchDirectory::TearDown() { std::filesystem::current_path(previous_); }
