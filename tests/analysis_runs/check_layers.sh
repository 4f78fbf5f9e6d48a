#!/usr/bin/env bash
# The folders of the analysis are layers that point one way:
#   driver -> engine -> symbols -> numeric
# A file may include headers of its own folder and of the folders below it, never of
# one above it nor of any other folder of the project. Prints every include that
# breaks this, and fails when there is one.
#
#   check_layers.sh ANALYSIS_DIR
set -u
root=${1:?usage: check_layers.sh ANALYSIS_DIR}
cd "$root" || exit 2
shopt -s nullglob
files=(*/*.h */*.cpp)
if [ ${#files[@]} -eq 0 ]; then
  echo "no sources below $root" >&2
  exit 2
fi
grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "${files[@]}" | awk '
  BEGIN { rank["numeric"] = 0; rank["symbols"] = 1; rank["engine"] = 2; rank["driver"] = 3 }
  {
    split($0, place, ":")
    split(place[1], path, "/")
    from = path[1]
    match($0, /"[^"\/]*\//)
    to = substr($0, RSTART + 1, RLENGTH - 2)
    if (!(from in rank) || !(to in rank) || rank[to] > rank[from]) {
      print place[1] ":" place[2] ": " from " includes " to
      bad = 1
    }
  }
  END { exit bad }'
status=$?
[ $status -eq 0 ] && echo "every include of ${#files[@]} files points down the layers"
exit $status
