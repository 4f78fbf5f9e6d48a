#!/usr/bin/env bash
# Builds both programs and runs the whole system on the bundled simulated refinement:
# a time-of-flight histogram of an orthorhombic crystal whose true space group is
# P b c a, refined in P m m m. Stand-in programs play the part of GSAS. The run happens
# in out/demo/; the top of the ranked table is shown, and the pattern is drawn into
# out/demo/pattern.png when gnuplot is installed. Then the same on real data: the
# measured lab X-ray pattern of lead sulphate (P n m a, Cu Kα1/Kα2) with the intensities
# of its fit (examples/pbso4_xray), in out/demo_pbso4/; and the same pattern with its
# instrument file alone, without GSAS, through the Pawley fit of vantrel_pawley, in
# out/demo_pawley/. It needs only CMake, a C++ compiler and four header-only
# libraries (installed below when missing): a build folder it
# configures itself is made without the tests (GoogleTest and Google Benchmark are not
# needed); one that tools/run_tests.sh configured keeps its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VANTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Four header-only libraries from Debian, installed here when missing, as root or
# through sudo, on a Debian or Ubuntu machine: gemmi's symmetry tables (gemmi-dev),
# from which the analysis derives the space groups of every extinction symbol,
# nlohmann's JSON library (nlohmann-json3-dev), for result.json, Boost.Random's Sobol
# points (libboost-dev), for the orthant integrals of the analysis, and Eigen
# (libeigen3-dev), for the least squares of the Pawley fit.
install_package() {
  command -v apt-get >/dev/null || return 0
  local as=()
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || return 0
    as=(sudo)
  fi
  # Through env, so that sudo passes the setting on too.
  local apt=("${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
  "${apt[@]}" install -y "$1" >/dev/null || { "${apt[@]}" update >/dev/null && "${apt[@]}" install -y "$1" >/dev/null; }
}
# require_header HEADER PACKAGE NEED [VARIABLE]: installs PACKAGE when HEADER is missing
# (and VARIABLE, a folder given in its place, is not set); stops saying NEED otherwise.
require_header() {
  local header=$1 package=$2 need=$3 variable=${4:-}
  [ -f "$header" ] && return 0
  [ -n "$variable" ] && [ -n "${!variable:-}" ] && return 0
  install_package "$package"
  [ -f "$header" ] && return 0
  local folder=${header#/usr/include/}
  echo "run_demo: $need: install the package $package" \
       "(apt-get install $package)${variable:+, or set $variable to the folder that holds ${folder%%/*}/}" >&2
  exit 1
}
require_header /usr/include/gemmi/symmetry.hpp gemmi-dev "the analysis needs gemmi's symmetry tables" GEMMI_INCLUDE_DIR
require_header /usr/include/nlohmann/json.hpp nlohmann-json3-dev "the programs need nlohmann's JSON library"
require_header /usr/include/boost/random/sobol.hpp libboost-dev "the analysis needs Boost.Random's Sobol points" \
  BOOST_RANDOM_INCLUDE_DIR
require_header /usr/include/eigen3/Eigen/Dense libeigen3-dev "the Pawley fit needs Eigen"

if [ -f build/release/CMakeCache.txt ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
else
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    ${GEMMI_INCLUDE_DIR:+-DGEMMI_INCLUDE_DIR="$GEMMI_INCLUDE_DIR"} \
    ${BOOST_RANDOM_INCLUDE_DIR:+-DBOOST_RANDOM_INCLUDE_DIR="$BOOST_RANDOM_INCLUDE_DIR"} >/dev/null
fi
cmake --build build/release -j "$jobs" --target vantrel vantrel_gsas vantrel_pawley gsas_standin_powpref gsas_standin_genles gsas_standin_hstdmp gsas_standin_reflist >/dev/null

work=out/demo
rm -rf "$work"
mkdir -p "$work"
cp examples/tof_orthorhombic/PBCA.EXP examples/tof_orthorhombic/PBCA_*.lst "$work"/
bin=$(pwd)/build/release/bin
standins=$(pwd)/build/release/gsas_standins

# The answers to the front end's questions: experiment PBCA, histogram 1, Laue class o.
(cd "$work" && printf 'PBCA\n1\no\n' | "$bin/vantrel_gsas" "$standins") | tee "$work/console.txt"

echo
echo "The ten best-supported extinction symbols (right-hand column of $work/table.asc):"
sed -n '4,13p' "$work/table.asc" | cut -c28-
tools/plot_pattern.sh "$work" "$work/pattern.png" || true

# Real data: the measured lead sulphate pattern and the intensities of its fit, served
# by the same stand-ins. Answers: experiment PBSO4X, histogram 1, Laue class o.
real=out/demo_pbso4
rm -rf "$real"
mkdir -p "$real"
cp examples/pbso4_xray/PBSO4X.EXP examples/pbso4_xray/PBSO4X_*.lst "$real"/
(cd "$real" && printf 'PBSO4X\n1\no\n' | "$bin/vantrel_gsas" "$standins" >console.txt)
echo
echo "Measured lead sulphate X-ray pattern (P n m a): the five best symbols of $real/table.asc:"
sed -n '4,8p' "$real/table.asc" | cut -c28-
tools/plot_pattern.sh "$real" "$real/pattern.png" || true

# The analysis alone, on the bundled weight-form intensities of another P b c a data
# set (318 reflections, correlated neighbours, exact overlaps).
alone=out/demo_analysis
rm -rf "$alone"
mkdir -p "$alone"
cp examples/pbca_weight/* "$alone"/
(cd "$alone" && "$bin/vantrel" >console.txt)
echo
echo "The analysis alone on examples/pbca_weight: the five best symbols and their space groups"
echo "(rank, symbol, score and the last column of $alone/symbols.asc):"
sed -n '3,7p' "$alone/symbols.asc" | awk -F' [|] ' '{ printf "%s %s %s   %s\n", $1, $2, $3, $NF }'

# Without GSAS: the measured lead sulphate pattern and the instrument file of its
# diffractometer, with the cell from indexing and the Laue class, through the Pawley fit.
pawley=out/demo_pawley
rm -rf "$pawley"
mkdir -p "$pawley"
(cd "$pawley" && "$bin/vantrel_pawley" ../../examples/pbso4_xray/PBSO4.XRA ../../examples/pbso4_xray/INST_XRY.PRM \
  --cell 8.482 5.400 6.962 90 90 90 --laue o >console.txt)
echo
echo "The same pattern without GSAS (vantrel_pawley on PBSO4.XRA with INST_XRY.PRM):"
sed -n '1,6p' "$pawley/console.txt"
grep 'Best-supported symbol' "$pawley/console.txt" || true
echo "The five best symbols of $pawley/table.asc:"
sed -n '4,8p' "$pawley/table.asc" | cut -c28-
tools/plot_pattern.sh "$pawley" "$pawley/pattern.png" || true
