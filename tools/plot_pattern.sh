#!/usr/bin/env bash
# Draws the profile fit of a front-end run into a PNG, as a powder-diffraction fit is
# read: the observed points, the calculated pattern on the same baseline, the
# difference curve in a panel of its own below with its zero line, and a tick mark at
# every reflection the front end kept, against the histogram's abscissa in the unit of
# the pattern (time of flight in ms, 2θ in degrees) and with the intensity in the
# pattern's own counts, as the GSAS histogram dump lists them.
#
#   vantrel-plot [--units tof|2theta] [--range LOW:HIGH] [--data FILE]
#                [RUN_FOLDER [PICTURE.png]]
#   vantrel-plot --help
#
# (installed on the PATH as vantrel-plot; tools/plot_pattern.sh in a checkout)
#
# RUN_FOLDER is the working directory of a vantrel_gsas or a vantrel_pawley run
# (default: the current one); the picture goes to RUN_FOLDER/pattern.png unless named.
#   --range LOW:HIGH  draws only that part of the abscissa, in the unit drawn (for
#                     example --range 2.5:4 for 2.5 to 4 ms, or --range 20:35 for 2θ
#                     from 20 to 35 degrees), the intensity axis fitted to it
#   --data FILE       also writes the plotted curves as a table (one point a line:
#                     abscissa, observed, calculated plus background, background,
#                     difference), over the whole pattern
#   --units tof|2theta  the unit of the abscissa, for a run of an earlier version
#   -h, --help        this text
# Needs gnuplot (or the program named by $GNUPLOT); without it the script says so and
# ends with status 0, since the picture is optional (a table asked for with --data is
# still written). A wrong command line ends with status 2, a run folder without the
# front end's files with status 1.
#
# What it reads, all written by the front end into its working directory:
#   testout.bragg           the histogram as read from GSAS, unscaled, in listed order;
#   calculated_pattern.txt  the calculated pattern, already on the observed scale, in
#                           ascending abscissa;
#   testout.hkl             every reflection with its peak position;
#   NAME.bragg              the experiment and histogram, for the title.
# The front end holds the abscissa of the GSAS listing times 1000: time of flight in
# microseconds, or 2θ in millidegrees, both drawn here in the listing's own unit
# (milliseconds, degrees); the first line of
# calculated_pattern.txt names the unit ("microseconds" or "millidegrees"). --units
# tof or --units 2theta says which for a run of an earlier version, whose file names
# none, and overrides the file; without either the abscissa is drawn as held, and
# labelled so.
#
# The front end fits on the pattern scaled to a largest value of 100 (the factor it
# prints as "scale = "), and writes its calculated pattern on that scale, on the points
# sorted by ascending abscissa as it stores them. Here the observed points are sorted
# the same way, so that the two files pair line by line, and the calculated pattern is
# brought back to the counts: times the largest observed value, divided by 100. The kept reflections are those
# whose position lies strictly inside the abscissa range of the histogram, the rule by
# which the front end keeps them.
#
# The front end models the peaks only: its calculated pattern has no background and
# falls to zero between peaks. For the picture a background is estimated from
# observed − calculated, which is background plus noise where the peaks are fitted:
# the median of blocks of consecutive points (1/40 of the pattern, 50 to 400 points),
# taken again without the points more than 2.5 robust standard deviations (1.4826 ×
# the median absolute deviation in the block) from the first estimate, smoothed over
# neighbouring blocks (weights 1, 2, 1) and joined linearly between block centres.
# It is drawn under the calculated pattern and subtracted from the difference; the
# legend says that it is an estimate of the plot, not part of the front end's fit.
set -euo pipefail

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; }

units=
data=
range=
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --range)
      [ $# -ge 2 ] || { echo "plot_pattern: --range needs LOW:HIGH" >&2; exit 2; }
      number='[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?'
      if ! [[ $2 =~ ^($number):($number)$ ]] || ! awk -v a="${2%%:*}" -v b="${2#*:}" 'BEGIN { exit !(a + 0 < b + 0) }'; then
        echo "plot_pattern: --range $2: give two numbers LOW:HIGH with LOW below HIGH, in the unit drawn" >&2
        exit 2
      fi
      range=$2
      shift 2 ;;
    --units)
      [ $# -ge 2 ] || { echo "plot_pattern: --units needs tof or 2theta" >&2; exit 2; }
      case "$2" in tof | 2theta) units=$2 ;; *) echo "plot_pattern: --units $2: tof or 2theta" >&2; exit 2 ;; esac
      shift 2 ;;
    --data)
      [ $# -ge 2 ] || { echo "plot_pattern: --data needs a file name" >&2; exit 2; }
      data=$2
      shift 2 ;;
    -*) echo "plot_pattern: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
run=${1:-.}
picture=${2:-$run/pattern.png}
export LC_ALL=C

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Text that goes into the gnuplot commands: the characters of names and paths only,
# so that nothing in a folder or experiment name is read as a gnuplot command.
plain() { printf '%s' "$1" | tr -c 'A-Za-z0-9 ._/+=:,()-' '?'; }

# The abscissa of the first and of the last line of a table (its first column).
abscissa_ends() { awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo, hi }' "$1"; }

# A vantrel_gsas run: the curves, ticks, units and title from its side files.
gsas_curves() {
  for f in testout.bragg calculated_pattern.txt testout.hkl; do
    if [ ! -r "$run/$f" ]; then
      echo "plot_pattern: $run/$f is missing: run vantrel_gsas or vantrel_pawley in $run first" >&2
      exit 1
    fi
  done

  # The experiment and histogram of the run: the newest NAME.bragg other than testout.bragg.
  experiment='' histogram=''
  bragg=
  for f in "$run"/*.bragg; do
    if [ -f "$f" ] && [ "$(basename "$f")" != testout.bragg ] && { [ -z "$bragg" ] || [ "$f" -nt "$bragg" ]; }; then
      bragg=$f
    fi
  done
  if [ -n "$bragg" ]; then
    experiment=$(basename "$bragg" .bragg)
    histogram=$(awk 'NR == 1 { print $2 + 0; exit }' "$bragg")
  fi

  # The unit of the abscissa, from the first line of the calculated pattern: the count of
  # points and the unit's name.
  held_unit=$(awk 'NR == 1 { print $2; exit }' "$run/calculated_pattern.txt")
  case "$units:$held_unit" in
    tof:* | :microseconds) xlabel="time of flight (ms)"; xfactor=0.001; unit_text="time of flight in ms" ;;
    2theta:* | :millidegrees) xlabel="2θ (degrees)"; xfactor=0.001; unit_text="2θ in degrees" ;;
    *) xlabel="abscissa as the front end holds it (1000 × that of the GSAS listing)"; xfactor=1; unit_text=""
       echo "plot_pattern: the unit of the abscissa is not known: $run/calculated_pattern.txt names none (a run of an earlier version): give --units tof or --units 2theta" >&2 ;;
  esac
  if [ -n "$units" ]; then unit_source="--units"; else unit_source="calculated_pattern.txt"; fi

  # Observed points after the count line, sorted by abscissa, in their counts; the
  # calculated pattern brought from the front end's scale of 100 back to those counts.
  tail -n +2 "$run/testout.bragg" | sort -g -k1,1 >"$scratch/observed"
  tail -n +2 "$run/calculated_pattern.txt" >"$scratch/calculated_scaled"
  if [ "$(wc -l <"$scratch/observed")" -ne "$(wc -l <"$scratch/calculated_scaled")" ] || [ ! -s "$scratch/observed" ]; then
    echo "plot_pattern: testout.bragg and calculated_pattern.txt do not hold the same points" >&2
    exit 1
  fi
  awk 'NR == FNR { if (NR == 1 || $2 > top) top = $2; next }
       { printf "%s %.17g\n", $1, $2 * top / 100.0 }' "$scratch/observed" "$scratch/calculated_scaled" >"$scratch/calculated"

  # The curves: abscissa (in the drawn unit), observed, calculated + background,
  # background, observed − (calculated + background).
  paste -d ' ' "$scratch/observed" "$scratch/calculated" | awk -v f="$xfactor" '
    function magnitude(v) { return v < 0 ? -v : v }
    function median(m,   i, j, v) {  # of w[1..m], sorted in place
      for (i = 2; i <= m; i++) { v = w[i]; for (j = i - 1; j >= 1 && w[j] > v; j--) w[j + 1] = w[j]; w[j + 1] = v }
      return m % 2 ? w[(m + 1) / 2] : (w[m / 2] + w[m / 2 + 1]) / 2
    }
    function block_start(b) { return (b - 1) * size + 1 }
    function block_end(b) { return b == blocks ? n : b * size }
    function estimate(   b, i, m, t) {
      for (b = 1; b <= blocks; b++) {
        m = 0
        for (i = block_start(b); i <= block_end(b); i++) if (keep[i]) w[++m] = r[i]
        if (m == 0) for (i = block_start(b); i <= block_end(b); i++) w[++m] = r[i]
        level[b] = median(m)
        centre[b] = (x[block_start(b)] + x[block_end(b)]) / 2
      }
      for (b = 1; b <= blocks; b++) {
        if (blocks == 1) smooth[b] = level[1]
        else if (b == 1) smooth[b] = (2 * level[1] + level[2]) / 3
        else if (b == blocks) smooth[b] = (level[b - 1] + 2 * level[b]) / 3
        else smooth[b] = (level[b - 1] + 2 * level[b] + level[b + 1]) / 4
      }
      b = 1
      for (i = 1; i <= n; i++) {
        while (b < blocks && x[i] > centre[b + 1]) b++
        if (x[i] <= centre[1]) bg[i] = smooth[1]
        else if (b == blocks) bg[i] = smooth[blocks]
        else { t = (x[i] - centre[b]) / (centre[b + 1] - centre[b]); bg[i] = smooth[b] + t * (smooth[b + 1] - smooth[b]) }
      }
    }
    { n++; x[n] = $1; observed[n] = $2; calculated[n] = $4; r[n] = $2 - $4; keep[n] = 1 }
    END {
      size = int(n / 40); if (size < 50) size = 50; if (size > 400) size = 400
      blocks = int(n / size); if (blocks < 1) blocks = 1
      estimate()
      for (b = 1; b <= blocks; b++) {
        m = 0
        for (i = block_start(b); i <= block_end(b); i++) w[++m] = magnitude(r[i] - bg[i])
        spread[b] = 1.4826 * median(m)
      }
      for (i = 1; i <= n; i++) {
        b = int((i - 1) / size) + 1; if (b > blocks) b = blocks
        keep[i] = magnitude(r[i] - bg[i]) <= 2.5 * spread[b]
      }
      estimate()
      for (i = 1; i <= n; i++)
        printf "%.9g %.9g %.9g %.9g %.9g\n", x[i] * f, observed[i], calculated[i] + bg[i], bg[i], r[i] - bg[i]
    }' >"$scratch/curves"

  # Reflection positions (columns from 18 on: intensity, position, width, Lorentz factor),
  # kept when strictly inside the histogram's range.
  read -r low high < <(abscissa_ends "$scratch/calculated")
  tail -n +2 "$run/testout.hkl" |
    awk -v low="$low" -v high="$high" -v f="$xfactor" '{
        split(substr($0, 18), v, " "); x = v[2] + 0
        if (x > low && x < high) print x * f }' >"$scratch/ticks"
  kept=$(wc -l <"$scratch/ticks")
  title=$(plain "vantrel_gsas run in $run${experiment:+: experiment $experiment, histogram $histogram}")
  background_title="background (not fitted: estimated for this plot from observed − calculated)"
}

# A vantrel_pawley run: pawley_pattern.txt holds the fitted points in the pattern's own
# unit and counts (x, observed, calculated with the background, the fitted background,
# the difference), pawley_fit.txt every reflection with its position; the heading of
# pawley_pattern.txt names the unit (time of flight is drawn in ms, as above).
pawley_curves() {
  case "$units:$(head -n 1 "$run/pawley_pattern.txt")" in
    tof:* | ":# x (microseconds)"*) xlabel="time of flight (ms)"; xfactor=0.001; unit_text="time of flight in ms" ;;
    *) xlabel="2θ (degrees)"; xfactor=1; unit_text="2θ in degrees" ;;
  esac
  if [ -n "$units" ]; then unit_source="--units"; else unit_source="pawley_pattern.txt"; fi
  grep -v '^#' "$run/pawley_pattern.txt" | awk -v f="$xfactor" '{ printf "%.9g %s %s %s %s\n", $1 * f, $2, $3, $4, $5 }' >"$scratch/curves"
  if [ ! -s "$scratch/curves" ]; then
    echo "plot_pattern: $run/pawley_pattern.txt holds no points" >&2
    exit 1
  fi
  # The reflection table of pawley_fit.txt: h k l group d position width intensity sigma.
  awk -v f="$xfactor" 'NF == 9 && $1 ~ /^-?[0-9]+$/ && $4 ~ /^[0-9]+$/ { print $6 * f }' "$run/pawley_fit.txt" >"$scratch/ticks"
  kept=$(wc -l <"$scratch/ticks")
  title=$(plain "vantrel_pawley run in $run: $(sed -n 's/^# Pawley fit of //p' "$run/pawley_fit.txt" | head -n 1)")
  background_title="background (fitted)"
}

if [ -r "$run/pawley_pattern.txt" ] && [ -r "$run/pawley_fit.txt" ]; then
  pawley_curves
else
  gsas_curves
fi
# The table of --data: the curves over the whole pattern.
if [ -n "$data" ]; then
  { printf '# abscissa (%s) observed calculated+background background difference\n' "${unit_text:-as held by the front end}"
    cat "$scratch/curves"; } >"$data"
fi

gnuplot=${GNUPLOT:-gnuplot}
if ! command -v "$gnuplot" >/dev/null 2>&1; then
  echo "plot_pattern: gnuplot is not installed, no picture drawn (on Debian: apt-get install gnuplot-nox)"
  exit 0
fi

# Ranges: the pattern panel from a strip of reflection ticks below zero to above the
# highest point; the difference panel symmetric about its zero line; with --range,
# over the points inside it.
if [ -n "$range" ]; then
  awk -v lo="${range%%:*}" -v hi="${range#*:}" '$1 >= lo + 0 && $1 <= hi + 0' "$scratch/curves" >"$scratch/shown"
  if [ ! -s "$scratch/shown" ]; then
    read -r first last < <(abscissa_ends "$scratch/curves")
    echo "plot_pattern: --range $range holds no point of the pattern, which runs from $first to $last" >&2
    exit 2
  fi
else
  cp "$scratch/curves" "$scratch/shown"
fi
read -r xlow xhigh top dmax < <(awk '
  NR == 1 { lo = $1; top = $2 } { hi = $1; if ($2 > top) top = $2; if ($3 > top) top = $3
  d = $5 < 0 ? -$5 : $5; if (d > dmax) dmax = d }
  END { if (dmax <= 0) dmax = 1; if (top <= 0) top = 1; printf "%.9g %.9g %.9g %.9g\n", lo, hi, top, dmax }' "$scratch/shown")
if [ -n "$range" ]; then xlow=${range%%:*} xhigh=${range#*:}; fi
terminal="pngcairo size 1600,1000 font 'DejaVu Sans,12'"
"$gnuplot" -e "set terminal pngcairo" >/dev/null 2>&1 || terminal="png size 1600,1000"

# gnuplot reads its commands as UTF-8 (µ, θ, −), which the C locale of the script cannot convert.
LC_ALL=C.UTF-8 "$gnuplot" <<GNUPLOT
set encoding utf8
set terminal $terminal noenhanced
set output "$scratch/picture.png"
set multiplot
set lmargin at screen 0.08
set rmargin at screen 0.98
set xrange [$xlow:$xhigh]

# The pattern, with the reflection ticks in a strip below its zero; title and legend above.
set tmargin at screen 0.87
set bmargin at screen 0.34
set label 1 '$title' at screen 0.53, 0.975 center
unset xlabel
set format x ""
set ylabel "intensity (counts of the pattern)"
set yrange [-0.09 * $top : 1.05 * $top]
set ytics autofreq
set key at screen 0.53, 0.955 center top horizontal reverse Left samplen 3
plot "$scratch/curves" using 1:2 with points pointtype 7 pointsize 0.35 linecolor rgb "#1f4e9e" title "observed", \
     "$scratch/curves" using 1:3 with lines linewidth 1.3 linecolor rgb "#d62728" title "calculated + background", \
     "$scratch/curves" using 1:4 with lines dashtype 2 linewidth 1.2 linecolor rgb "#7f7f7f" \
       title "$background_title", \
     "$scratch/ticks" using 1:(-0.075 * $top):(0):(0.05 * $top) with vectors nohead linecolor rgb "#2ca02c" \
       title "reflections kept ($kept)"

# The difference, observed − (calculated + background), about its zero line.
set tmargin at screen 0.32
set bmargin at screen 0.08
unset label 1
set format x "% g"
set xlabel "$xlabel"
set ylabel "obs − (calc + bkg)"
set yrange [-1.1 * $dmax : 1.1 * $dmax]
set ytics autofreq
unset key
plot 0 with lines linewidth 1 linecolor rgb "#000000", \
     "$scratch/curves" using 1:5 with lines linewidth 1 linecolor rgb "#555555"
unset multiplot
GNUPLOT
mv -f "$scratch/picture.png" "$picture"
echo "plot_pattern: wrote $picture (abscissa: ${unit_text:-as held by the front end}${unit_text:+, from $unit_source})"
