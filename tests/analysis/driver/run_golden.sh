#!/usr/bin/env bash
# Golden runs of the analysis: each case folder holds input/ (the files the analysis
# reads) and expected/ (stdout.txt, stderr.txt, exit_status.txt and, where the run gets
# that far, table.asc). The input is copied into a fresh temporary folder, the analysis
# runs there with no standard input and --integration=sampling (the expected outputs
# are those of the importance sampling, to its last digit), and its standard output,
# standard error, exit status and table.asc must equal the expected ones byte for byte;
# where no table.asc is expected, none may be written. symbols.asc must be written
# exactly where table.asc is. An expected stderr.txt without the detail lines
# "vantrel: ..." of input errors is compared with the run's standard error less those
# lines.
#
#   run_golden.sh [--if-present] VANTREL FOLDER...
#
# A FOLDER is a case folder, or a folder of case folders (every subfolder that holds
# input/ and expected/). A case that fails is named with the first lines of its
# differences, and its run folder is kept for a look. The last line reads
# "N passed, M failed". Exit status 0 when every case passed, 1 otherwise; with
# --if-present, 77 (skipped) when no FOLDER exists, for collections that only some
# machines have.
set -u

if_present=false
if [ "${1:-}" = --if-present ]; then if_present=true; shift; fi
if [ $# -lt 2 ]; then
  echo "usage: run_golden.sh [--if-present] VANTREL FOLDER..." >&2
  exit 2
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift

cases=()
present=false
for folder in "$@"; do
  [ -d "$folder" ] || continue
  present=true
  if [ -d "$folder/input" ]; then
    cases+=("$folder")
  else
    for sub in "$folder"/*/; do
      [ -d "$sub/input" ] && [ -d "$sub/expected" ] && cases+=("${sub%/}")
    done
  fi
done
if ! $present; then
  if $if_present; then
    echo "no golden runs at $*: skipped"
    exit 77
  fi
  echo "run_golden: no such folder: $*" >&2
  exit 1
fi
if [ ${#cases[@]} -eq 0 ]; then
  echo "run_golden: no case folders (with input/ and expected/) in $*" >&2
  exit 1
fi

passed=0
failed=0
for case in "${cases[@]}"; do
  name=$(basename "$case")
  run=$(mktemp -d "${TMPDIR:-/tmp}/golden_${name}.XXXXXX")
  cp "$case"/input/* "$run"/
  (cd "$run" && "$program" --integration=sampling </dev/null >stdout.txt 2>stderr.txt; echo $? >exit_status.txt)
  # The line "vantrel: ..." that a report about an input adds on standard error is
  # newer than some collections: where the expected stderr.txt has none, the run's are
  # set aside before the comparison, and every other byte must still agree.
  if [ -f "$case/expected/stderr.txt" ] && ! grep -q '^vantrel: ' "$case/expected/stderr.txt"; then
    grep -v '^vantrel: ' "$run/stderr.txt" >"$run/stderr.compared" || true
    mv "$run/stderr.compared" "$run/stderr.txt"
  fi
  wrong=()
  for file in stdout.txt stderr.txt exit_status.txt table.asc; do
    if [ -f "$case/expected/$file" ]; then
      cmp -s "$case/expected/$file" "$run/$file" || wrong+=("$file")
    elif [ -f "$run/$file" ]; then
      wrong+=("$file (none expected)")
    fi
  done
  # symbols.asc, the companion of table.asc, has no expected bytes here: a run that
  # writes the table writes it too, and a run that writes no table writes neither.
  if [ -f "$case/expected/table.asc" ]; then
    [ -s "$run/symbols.asc" ] || wrong+=("symbols.asc (missing)")
  elif [ -e "$run/symbols.asc" ]; then
    wrong+=("symbols.asc (none expected)")
  fi
  if [ ${#wrong[@]} -eq 0 ]; then
    passed=$((passed + 1))
    rm -rf "$run"
  else
    failed=$((failed + 1))
    echo "FAIL $name: ${wrong[*]} (the run is kept in $run)"
    for file in "${wrong[@]}"; do
      file=${file%% *}
      [ -f "$case/expected/$file" ] && diff "$case/expected/$file" "$run/$file" | head -n 20
    done
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
