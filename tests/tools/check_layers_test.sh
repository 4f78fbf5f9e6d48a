#!/usr/bin/env bash
# The layer check on the project's own tree, and on small trees that break one rule
# each: an include upward, one into the other program, one between siblings, and a
# folder the layers do not know. Each of those must fail, naming the include.
set -u
check=${1:?usage: check_layers_test.sh CHECK_SCRIPT SOURCE_DIR}
source_dir=${2:?usage: check_layers_test.sh CHECK_SCRIPT SOURCE_DIR}
failures=0
"$check" "$source_dir" >/dev/null || { echo "the project's own tree breaks its layers:"; "$check" "$source_dir"; failures=1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
expect_failure() {  # file include expected-text
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree/$(dirname "$1")" "$scratch/tree/common"
  printf '#pragma once\n' >"$scratch/tree/common/base.h"
  printf '#include "common/base.h"\n#include "%s"\n' "$2" >"$scratch/tree/$1"
  output=$("$check" "$scratch/tree" 2>&1) && { echo "not refused: $1 including $2"; failures=1; return; }
  grep -qF "$3" <<<"$output" || { echo "for $1 including $2 the check said: $output"; failures=1; }
}
expect_failure analysis/numeric/a.cpp engine/block_records.h "analysis/numeric includes engine"
expect_failure analysis/engine/a.cpp gsas/listing_readers.h "analysis/engine includes gsas"
expect_failure frontend/gsas/a.cpp extract/peak_profiles.h "frontend/gsas includes extract"
expect_failure frontend/extract/a.cpp driver/analysis_run.h "frontend/extract includes driver"
expect_failure frontend/pawley/a.cpp handoff/analysis_launch.h "frontend/pawley includes handoff"
expect_failure common/a.h numeric/arrays.h "common includes numeric"
expect_failure analysis/extra/a.cpp common/base.h "has no place in the layers"
[ $failures = 0 ] && echo "the layer check holds the tree and refuses each broken rule"
exit $failures
