#!/usr/bin/env bash
# Draws the pattern of a front-end run into a PNG: the scaled observed histogram, the
# calculated pattern the front end fitted to it, their difference, and a tick mark at
# every reflection it kept.
#
#   tools/plot_pattern.sh [RUN_FOLDER [PICTURE.png]]
#
# RUN_FOLDER is the working directory of a vantrel_gsas run (default: the current
# one); the picture goes to RUN_FOLDER/pattern.png unless named. Needs gnuplot (or the
# program named by $GNUPLOT); without it the script says so and ends with status 0,
# since the picture is optional.
#
# What it reads, all written by the front end into its working directory:
#   testout.bragg           the histogram as read from GSAS, unscaled, in listed order;
#   calculated_pattern.txt  the calculated pattern, already on the observed scale, in
#                           ascending time of flight;
#   testout.hkl             every reflection with its peak position.
# The scaled observed pattern is not written by the front end. It is derived here as
# the front end derives it: every observed value times 100 divided by the largest one
# (the factor the front end prints as "scale = "), with the points sorted by ascending
# abscissa as the front end stores them. The calculated pattern then lies on the same
# points, so the two files can be paired line by line.
# The kept reflections are those whose position lies strictly inside the abscissa
# range of the histogram, the rule by which the front end keeps them.
set -euo pipefail

run=${1:-.}
picture=${2:-$run/pattern.png}

for f in testout.bragg calculated_pattern.txt testout.hkl; do
  if [ ! -r "$run/$f" ]; then
    echo "plot_pattern: $run/$f is missing: run vantrel_gsas in $run first" >&2
    exit 1
  fi
done
gnuplot=${GNUPLOT:-gnuplot}
if ! command -v "$gnuplot" >/dev/null 2>&1; then
  echo "plot_pattern: gnuplot is not installed, no picture drawn (on Debian: apt-get install gnuplot-nox)"
  exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Observed points after the count line, sorted by abscissa, scaled to a largest value of 100.
tail -n +2 "$run/testout.bragg" | LC_ALL=C sort -g -k1,1 >"$scratch/observed"
tail -n +2 "$run/calculated_pattern.txt" >"$scratch/calculated"
if [ "$(wc -l <"$scratch/observed")" -ne "$(wc -l <"$scratch/calculated")" ] || [ ! -s "$scratch/observed" ]; then
  echo "plot_pattern: testout.bragg and calculated_pattern.txt do not hold the same points" >&2
  exit 1
fi
LC_ALL=C awk 'NR == FNR { if (NR == 1 || $2 > top) top = $2; next }
              FNR == 1 { scale = top > 0 ? 100.0 / top : 0 }
              { print $1, $2 * scale }' "$scratch/observed" "$scratch/observed" >"$scratch/scaled"
paste -d ' ' "$scratch/scaled" "$scratch/calculated" |
  LC_ALL=C awk '{ print $1, $2, $4, $2 - $4 }' >"$scratch/pattern"

# Reflection positions (columns from 18 on: intensity, position, width, Lorentz factor),
# kept when strictly inside the histogram's range.
read -r low high < <(LC_ALL=C awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo, hi }' "$scratch/pattern")
tail -n +2 "$run/testout.hkl" |
  LC_ALL=C awk -v low="$low" -v high="$high" '{
      split(substr($0, 18), v, " "); x = v[2] + 0
      if (x > low && x < high) print x, substr($0, 6, 3) + 0, substr($0, 10, 3) + 0, substr($0, 14, 3) + 0 }' \
  >"$scratch/ticks"

# Difference curve and ticks below the pattern, as in a Rietveld plot.
offset=$(LC_ALL=C awk '{ if (NR == 1 || $4 < m) m = $4 } END { printf "%.6g", (m < 0 ? m : 0) - 8 }' "$scratch/pattern")
tick=$(LC_ALL=C awk -v o="$offset" 'BEGIN { printf "%.6g", o / 2 }')

"$gnuplot" <<GNUPLOT
set terminal png size 1600,900 font ",12" noenhanced
set output "$picture"
set title "vantrel_gsas run in $run: observed (scaled to 100), calculated, difference and kept reflections"
set xlabel "time of flight (microseconds)"
set ylabel "scaled intensity"
set key top left
set xrange [$low:$high]
plot "$scratch/pattern" using 1:2 with points pointtype 7 pointsize 0.3 linecolor rgb "#1f4e9e" title "observed", \
     "$scratch/pattern" using 1:3 with lines linewidth 1.2 linecolor rgb "#d62728" title "calculated", \
     "$scratch/pattern" using 1:(\$4 + $offset) with lines linecolor rgb "#555555" title "observed - calculated", \
     "$scratch/ticks" using 1:($tick):(0):(2) with vectors nohead linecolor rgb "#2ca02c" title "reflections"
GNUPLOT
echo "plot_pattern: wrote $picture"
