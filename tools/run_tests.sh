#!/usr/bin/env bash
# Builds and runs every test twice: in the optimised build and in the build with
# AddressSanitizer and UndefinedBehaviorSanitizer. VANTREL_JOBS sets the number of
# parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VANTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}

run_configuration() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DBUILD_TESTING=ON "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

run_configuration build/release -DCMAKE_BUILD_TYPE=Release
run_configuration build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=ON -DVANTREL_BUILD_BENCH=OFF
echo "All tests passed in both configurations."
