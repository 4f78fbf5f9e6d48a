#!/usr/bin/env bash
# Builds the libFuzzer targets of both programs' readers with clang (installing clang
# and its runtime when they are missing) and runs each target for a bounded time,
# starting from the corpus of malformed inputs in tests/corpus/.
#
#   tools/run_fuzzers.sh [seconds per target]     (default: $FUZZ_SECONDS, else 60)
#
# The targets run one after the other. What they learn stays in build/fuzz/runs/
# (never in the source tree); a crash, a sanitizer report, a hang beyond 10 s per input
# or a memory blow-up is kept there as an artifact, and the script ends with status 1.
# A finding is reproduced with: build/fuzz/fuzz/<target> <artifact>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${FUZZ_SECONDS:-60}}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: $0 [seconds per target]" >&2
  exit 2
fi

# clang and libFuzzer's runtime, from Debian's packages, only when missing.
tools/install_missing.sh clang libclang-rt-14-dev

build=build/fuzz
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets

# target, corpus folder, dictionary, the valid file below tests/corpus/ it starts from
targets=(
  "fuzz_parameter_input parameter_input run_parameters base/parameter_input.asc"
  "fuzz_advanced advanced run_parameters base/advanced.asc"
  "fuzz_hkl hkl reflection_data base/data.hkl"
  "fuzz_hkl_weight hkl_weight reflection_data base/data.hkl_weight"
  "fuzz_experiment_file exp experiment_file base/FZ.EXP"
  "fuzz_histogram_dump hstdmp listings base/FZ_hstdmp_1.lst"
  "fuzz_reflection_list reflist listings base/FZ_reflist_1.lst"
  "fuzz_analysis_run hkl reflection_data base/data.hkl"
  "fuzz_pattern_file pattern pattern_file pattern/pbso4_first_100_points.raw"
  "fuzz_instrument_file instrument instrument_file instrument/inst_xry_valid.prm"
)

# The targets write their input files into a private folder of the temporary
# directory; a memory-backed one makes that cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

failed=()
for entry in "${targets[@]}"; do
  read -r name folder dictionary seed <<<"$entry"
  run="$build/runs/$name"
  mkdir -p "$run/corpus" "$run/artifacts"
  cp "tests/corpus/$seed" "$run/corpus/"
  cat fuzz/dictionaries/numbers.dict "fuzz/dictionaries/$dictionary.dict" >"$run/dictionary"
  echo "== $name: $seconds s"
  # Standard output is closed: the readers' console texts would only slow the runs.
  if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
      -print_final_stats=1 -dict="$run/dictionary" -artifact_prefix="$run/artifacts/" \
      "$run/corpus" "tests/corpus/$folder" >"$run/log" 2>&1; then
    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb' "$run/log" || true
  else
    failed+=("$name")
    tail -n 40 "$run/log"
    ls "$run/artifacts"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]} (artifacts in $build/runs/<target>/artifacts)" >&2
  exit 1
fi
echo "No findings in ${#targets[@]} fuzz targets of $seconds s each."
