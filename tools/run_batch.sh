#!/usr/bin/env bash
# Runs the front end, and so the analysis, on many patterns: one run per pattern folder
# under a directory, and one summary line per pattern.
#
#   vantrel-batch [OPTIONS] PATTERNS_DIRECTORY
#
# (installed on the PATH as vantrel-batch; tools/run_batch.sh in a checkout)
#
# Every subfolder of PATTERNS_DIRECTORY (hidden ones aside) is one pattern: the front
# end reads and writes files of fixed names in its working folder, so two patterns can
# never share one. A folder holds what a single run needs: the GSAS experiment file
# (NAME.EXP) and whatever the GSAS programs read there. The answers to the front end's
# three questions (experiment name, histogram number, Laue-class letter) come from
# standard input, taken for each folder
#   - from the file answers.txt in the folder, when there is one: the three lines as
#     they would be typed;
#   - otherwise from the options: --experiment (default: the one NAME.EXP of the
#     folder), --histogram (default 1) and --laue (needed then).
#
# Options:
#   --gsas DIR           the GSAS program directory handed to vantrel_gsas (default:
#                        none, so that the front end takes its own default)
#   --front-end PROGRAM  the vantrel_gsas to run (default: vantrel_gsas on the PATH,
#                        else the one in build/release/bin of this checkout)
#   --experiment NAME    --histogram N   --laue LETTER   answers, as above
#   --jobs N             at most N patterns at once (default: one per core)
#   --task N             only the N-th pattern folder, counted from 1 in name order
#   --json               in place of the summary lines, one JSON array with an object
#                        per folder: {"folder", "exit_status", "result"}, the result
#                        being the folder's result.json when its run succeeded, null
#                        otherwise
#   -h, --help           this text
#
# The folders run in parallel through GNU parallel (Debian package `parallel`) when it
# is installed, one after another when not; the summary is the same either way. The
# console of each run is kept in FOLDER/console.txt, and the front end's files are
# left in the folder as a single run leaves them.
#
# Standard output: a heading line beginning with "#", then one line per folder in name
# order, its fields separated by tabs:
#   folder  best symbol  its score  runner-up  its score  exit status  lead  space groups
# The symbols and scores are those of the first two rows of the ranked column of the
# folder's table.asc, as written there ("-" when there are none); the lead is the best
# score less the runner-up's, and the space groups are the best symbol's, as its line
# of symbols.asc lists them ("none" when it stands for none). The exit status is
# that of vantrel_gsas, or 1 when it ended with 0 but its run wrote no table.asc (none,
# or only one left from an earlier run), or when the folder gives no answers to start
# it with; why a folder failed goes to standard error.
# A failing folder does not stop the others. The script ends with status 0 when every
# folder succeeded, 1 when one failed, 2 on a usage error.
#
# On a cluster the same script runs as a Slurm job array, one folder per task, e.g.
#   sbatch --array=1-N --wrap 'vantrel-batch --task $SLURM_ARRAY_TASK_ID --laue o DIR'
# (a task prints its folder's line without the heading).
set -uo pipefail
export LC_ALL=C

usage() { sed -n '2,/^set -uo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; }
usage_error() {
  echo "run_batch: $1 ($(basename "$0") --help)" >&2
  exit 2
}

self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

patterns=
gsas=
front_end=
experiment=
histogram=1
laue=
jobs=
task=
worker=
json=false

while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --json) json=true; shift ;;
    --gsas | --front-end | --experiment | --histogram | --laue | --jobs | --task | --worker)
      [ $# -ge 2 ] || usage_error "$1 needs a value"
      case "$1" in
        --gsas) gsas=$2 ;;
        --front-end) front_end=$2 ;;
        --experiment) experiment=$2 ;;
        --histogram) histogram=$2 ;;
        --laue) laue=$2 ;;
        --jobs) jobs=$2 ;;
        --task) task=$2 ;;
        --worker) worker=$2 ;;
      esac
      shift 2 ;;
    -*) usage_error "unknown option $1" ;;
    *)
      [ -z "$patterns" ] || usage_error "one PATTERNS_DIRECTORY only"
      patterns=$1
      shift ;;
  esac
done

# A worker that GNU parallel starts (--worker N, the N-th folder) takes the settings
# from the environment, so that nothing that came from outside passes through the
# shell that GNU parallel runs its commands with.
if [ -n "$worker" ]; then
  patterns=${RUN_BATCH_PATTERNS:-} gsas=${RUN_BATCH_GSAS:-} front_end=${RUN_BATCH_FRONT_END:-}
  experiment=${RUN_BATCH_EXPERIMENT:-} histogram=${RUN_BATCH_HISTOGRAM:-1} laue=${RUN_BATCH_LAUE:-}
  task=$worker
fi

is_count() { [[ $1 =~ ^[1-9][0-9]*$ ]]; }
[ -n "$patterns" ] || usage_error "no PATTERNS_DIRECTORY given"
[ -d "$patterns" ] || usage_error "$patterns is not a directory"
[[ $histogram =~ ^[0-9]+$ ]] || usage_error "--histogram $histogram is not a number"
[ -z "$jobs" ] || is_count "$jobs" || usage_error "--jobs $jobs is not a positive number"
[ -z "$task" ] || is_count "$task" || usage_error "--task $task is not a positive number"
case "$laue" in *$'\n'*) usage_error "--laue holds a line break" ;; esac
case "$experiment" in *$'\n'*) usage_error "--experiment holds a line break" ;; esac

absolute() { (cd "$(dirname "$1")" && printf '%s/%s' "$(pwd)" "$(basename "$1")"); }
patterns=$(cd "$patterns" && pwd)
if [ -z "$front_end" ]; then
  front_end=$(command -v vantrel_gsas || true)
  [ -n "$front_end" ] || front_end=$(dirname "$self")/../build/release/bin/vantrel_gsas
fi
[ -x "$front_end" ] || usage_error "no front end: $front_end is not an executable program (--front-end)"
front_end=$(absolute "$front_end")
if [ -n "$gsas" ]; then
  [ -d "$gsas" ] || usage_error "--gsas $gsas is not a directory"
  gsas=$(cd "$gsas" && pwd)
fi

# The pattern folders in name order.
folders=()
for folder in "$patterns"/*/; do
  [ -d "$folder" ] && folders+=("${folder%/}")
done

# The first two rows of the ranked column of a table.asc: "symbol<TAB>score" each,
# as written there.
ranked_rows() {
  sed -n '4,5p' "$1" | cut -d'|' -f2 | sed -E 's/^ +//; s/ +$//; s/ +([^ ]+)$/\t\1/'
}

# The best score less the runner-up's; "inf" when the runner-up's evidence underflowed.
lead_of() {
  case "$2" in
    -inf) echo inf ;;
    *) awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6g\n", a - b }' ;;
  esac
}

# The space groups of the best symbol: the last column of rank 1 in symbols.asc.
best_space_groups() {
  local groups
  groups=$(sed -n 3p "$1" 2>/dev/null | awk -F' [|] ' '{ print $NF }')
  case "$groups" in "" | none*) echo none ;; *) echo "$groups" ;; esac
}

# What identifies one writing of a file: inode, size and modification time to the
# nanosecond; "none" for a missing file.
file_signature() { stat -c '%i %s %y' "$1" 2>/dev/null || echo none; }

# Runs the front end in one folder, prints its summary line and returns its status.
run_pattern() {
  local folder=$1 name answers status reason="" before after best="-" best_score="-" second="-" second_score="-"
  local lead="-" groups="-"
  name=$(basename "$folder")
  if [ -f "$folder/answers.txt" ]; then
    answers=$(cat "$folder/answers.txt")
  else
    local name_of_experiment=$experiment
    if [ -z "$name_of_experiment" ]; then
      local found=("$folder"/*.EXP)
      if [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ]; then
        name_of_experiment=$(basename "${found[0]}" .EXP)
      fi
    fi
    if [ -z "$name_of_experiment" ]; then
      reason="no answers.txt, no --experiment and not exactly one NAME.EXP in the folder"
    elif [ -z "$laue" ]; then
      reason="no answers.txt and no --laue"
    fi
    answers=$(printf '%s\n%s\n%s' "$name_of_experiment" "$histogram" "$laue")
  fi

  if [ -n "$reason" ]; then
    status=1
  else
    local arguments=()
    [ -z "$gsas" ] || arguments=("$gsas")
    before=$(file_signature "$folder/table.asc")
    (cd "$folder" && printf '%s\n' "$answers" | "$front_end" "${arguments[@]}" >console.txt 2>&1)
    status=$?
    after=$(file_signature "$folder/table.asc")
    if [ "$after" != none ] && [ "$after" != "$before" ]; then
      local rows
      rows=$(ranked_rows "$folder/table.asc")
      IFS=$'\t' read -r best best_score < <(sed -n 1p <<<"$rows")
      IFS=$'\t' read -r second second_score < <(sed -n 2p <<<"$rows")
      [ -z "$second_score" ] || lead=$(lead_of "$best_score" "$second_score")
      groups=$(best_space_groups "$folder/symbols.asc")
      [ "$status" -eq 0 ] || reason="vantrel_gsas ended with status $status"
    elif [ "$status" -eq 0 ]; then
      status=1
      if [ "$after" = none ]; then reason="no table.asc was written"; else reason="table.asc is left from an earlier run"; fi
    else
      reason="vantrel_gsas ended with status $status and wrote no table.asc"
    fi
    [ -z "$reason" ] || reason="$reason (console in $folder/console.txt)"
  fi
  [ -z "$reason" ] || echo "run_batch: $name: $reason" >&2
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "${best:--}" "${best_score:--}" "${second:--}" "${second_score:--}" \
    "$status" "${lead:--}" "${groups:--}"
  return "$status"
}

# A text as a JSON string: quotes, backslashes and control characters escaped.
json_string() {
  local text=$1 out="" c i
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case "$c" in
      '"') out+='\"' ;;
      '\') out+='\\' ;;
      *)
        if [[ $c == [[:cntrl:]] ]]; then
          out+=$(printf '\\u%04x' "'$c")
        else
          out+=$c
        fi ;;
    esac
  done
  printf '"%s"' "$out"
}

# The summary lines as one JSON array, each folder's result.json inside its object.
gather_json() {
  local first=true name status
  printf '[\n'
  while IFS=$'\t' read -r name _ _ _ _ status _; do
    $first || printf ',\n'
    first=false
    printf '{"folder": %s, "exit_status": %s, "result": ' "$(json_string "$name")" "$status"
    if [ "$status" = 0 ] && [ -s "$patterns/$name/result.json" ]; then cat "$patterns/$name/result.json"; else printf 'null'; fi
    printf '}'
  done
  $first || printf '\n'
  printf ']\n'
}

# The summary lines of the runs, or with --json their array.
summary() { if $json; then gather_json; else cat; fi; }

if [ -n "$task" ]; then
  [ "$task" -le ${#folders[@]} ] || usage_error "--task $task: there are ${#folders[@]} pattern folders in $patterns"
  run_pattern "${folders[$((task - 1))]}" | summary
  exit "${PIPESTATUS[0]}"
fi

[ ${#folders[@]} -gt 0 ] || usage_error "no pattern folders in $patterns"
$json || printf '# folder\tbest symbol\tscore\trunner-up\tscore\texit status\tlead\tspace groups\n'
failed=0
exec 3>&1
exec > >(summary >&3)
summary_writer=$!
if parallel --version 2>/dev/null | grep -q "GNU parallel"; then
  echo "run_batch: ${#folders[@]} pattern folders, ${jobs:-one per core} at a time with GNU parallel" >&2
  export RUN_BATCH_PATTERNS=$patterns RUN_BATCH_GSAS=$gsas RUN_BATCH_FRONT_END=$front_end \
    RUN_BATCH_EXPERIMENT=$experiment RUN_BATCH_HISTOGRAM=$histogram RUN_BATCH_LAUE=$laue
  # Only the script's own path and folder numbers reach GNU parallel's command line.
  parallel --will-cite --keep-order ${jobs:+--jobs "$jobs"} -q "$self" --worker '{}' \
    ::: $(seq 1 ${#folders[@]}) </dev/null || failed=1
else
  echo "run_batch: ${#folders[@]} pattern folders, one after another (GNU parallel is not installed)" >&2
  for folder in "${folders[@]}"; do
    run_pattern "$folder" || failed=1
  done
fi
# The summary is complete only once its writer has read every line.
exec >&3 3>&-
wait "$summary_writer" 2>/dev/null || true
exit "$failed"
