#!/usr/bin/env bash
# Builds and runs every test twice: in the optimised build and in the build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

run_configuration() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_configuration build/release -DCMAKE_BUILD_TYPE=Release
run_configuration build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=ON -DVANTREL_BUILD_BENCH=OFF
echo "All tests passed in both configurations."
