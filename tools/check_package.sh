#!/usr/bin/env bash
# Builds the Debian package of a build folder and checks it as a user would meet it:
# its name, version, architecture and dependencies, that it holds the three programs and
# the two scripts in /usr/bin and nothing else there, the README, the examples and the GSAS stand-ins, and
# that the programs it installs run: unpacked into a scratch root whose usr/bin is put
# first on the PATH, `vantrel --version` and `vantrel_gsas --help` answer without a run,
# `vantrel` ranks P b c a first on the bundled weight-form example,
# and `vantrel_gsas`, with the packaged stand-ins for GSAS, does the same on the bundled
# simulated time-of-flight refinement, and so does the installed vantrel-batch;
# `vantrel_pawley` ranks P n - a first on the packaged lead sulphate pattern; that
# it carries its maintainer, Recommends, copyright, changelog and manual pages; and,
# where lintian is installed, that lintian finds no error in it.
#
#   tools/check_package.sh BUILD_FOLDER [VERSION]
#
# BUILD_FOLDER is a configured and built CMake build folder; VERSION, the version the
# package must carry, defaults to the project version recorded there. The package is
# made in a temporary folder; the build folder is left as it was. Ends with status 0
# when every check holds, 1 when one fails, 77 when this machine lacks the Debian tools.
set -euo pipefail
export LC_ALL=C

build=${1:?usage: check_package.sh BUILD_FOLDER [VERSION]}
build=$(cd "$build" && pwd)
version=${2:-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")}

for tool in cpack dpkg-deb dpkg; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "check_package: $tool is not installed: no Debian package can be checked here"
    exit 77
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
# expect DESCRIPTION ACTUAL EXPECTED: one check, reported on a line of its own.
expect() {
  if [ "$2" = "$3" ]; then
    echo "ok: $1: $2"
  else
    echo "FAIL: $1: '$2', not '$3'"
    failures=$((failures + 1))
  fi
}

(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log"
  echo "FAIL: cpack -G DEB did not make a package"
  exit 1
}
shopt -s nullglob
packages=("$scratch"/package/*.deb)
if [ ${#packages[@]} -ne 1 ]; then
  echo "FAIL: cpack made ${#packages[@]} .deb files, not one"
  exit 1
fi
deb=${packages[0]}
architecture=$(dpkg --print-architecture)
expected_name="vantrel_${version}_${architecture}.deb"
expect "package file" "$(basename "$deb")" "$expected_name"
expect "Package" "$(dpkg-deb -f "$deb" Package)" vantrel
expect "Version" "$(dpkg-deb -f "$deb" Version)" "$version"
expect "Architecture" "$(dpkg-deb -f "$deb" Architecture)" "$architecture"
if command -v dpkg-shlibdeps >/dev/null 2>&1; then
  depends=$(dpkg-deb -f "$deb" Depends)
  names=$(printf '%s' "$depends" | tr ',' '\n' | awk '{ print $1 }' | grep -E '^(libc6|libstdc\+\+6)$' | sort | tr '\n' ' ')
  expect "Depends ($depends) names the C and C++ libraries" "$names" "libc6 libstdc++6 "
fi

expect "Maintainer" "$(dpkg-deb -f "$deb" Maintainer)" "vantrel developers <maintainers@vantrel.invalid>"
expect "Recommends" "$(dpkg-deb -f "$deb" Recommends)" "gnuplot-nox, parallel"

# What it holds: the three programs and the two scripts and nothing else on the PATH, each
# with its manual page, and the documentation, examples and stand-ins where the
# README says.
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$scratch/contents"
expect "programs in /usr/bin" "$(grep -E '^/usr/bin/.' "$scratch/contents" | sort | tr '\n' ' ')" \
  "/usr/bin/vantrel /usr/bin/vantrel-batch /usr/bin/vantrel-plot /usr/bin/vantrel_gsas /usr/bin/vantrel_pawley "
for file in /usr/share/doc/vantrel/README.md \
  /usr/share/doc/vantrel/copyright \
  /usr/share/doc/vantrel/changelog.gz \
  /usr/share/man/man1/vantrel.1.gz \
  /usr/share/man/man1/vantrel_gsas.1.gz \
  /usr/share/man/man1/vantrel_pawley.1.gz \
  /usr/share/vantrel/examples/pbso4_xray/INST_XRY.PRM \
  /usr/share/man/man1/vantrel-batch.1.gz \
  /usr/share/man/man1/vantrel-plot.1.gz \
  /usr/share/vantrel/examples/pbca_weight/pbca.hkl_weight \
  /usr/share/vantrel/examples/tof_orthorhombic/PBCA.EXP \
  /usr/libexec/vantrel/gsas_standins/hstdmp \
  /usr/libexec/vantrel/gsas_standins/reflist; do
  expect "holds $file" "$(grep -cx "$file" "$scratch/contents")" 1
done
expect "files of a version-control system" "$(grep -cE '/\.git' "$scratch/contents" || true)" 0

# Debian's own check of the package, where it is installed: no error may remain (its
# warnings are shown).
if command -v lintian >/dev/null 2>&1; then
  lintian "$deb" >"$scratch/lintian.txt" 2>&1 || true
  grep -v 'running with root privileges' "$scratch/lintian.txt" || true
  expect "lintian errors" "$(grep -c '^E: ' "$scratch/lintian.txt" || true)" 0
else
  echo "lintian is not installed: the package is not checked by it"
fi

# The installed programs at work, found through the PATH.
root=$scratch/root
dpkg -x "$deb" "$root"
export PATH="$root/usr/bin:$PATH"
expect "vantrel found on the PATH" "$(command -v vantrel || true)" "$root/usr/bin/vantrel"
expect "vantrel_gsas found on the PATH" "$(command -v vantrel_gsas || true)" "$root/usr/bin/vantrel_gsas"

# Version and usage, answered without a run: in an empty folder, with no input, they
# leave the folder empty.
quiet=$scratch/quiet
mkdir -p "$quiet"
answer=$(cd "$quiet" && vantrel --version </dev/null 2>&1) && status=0 || status=$?
expect "exit status of the installed vantrel --version" "$status" 0
expect "the installed vantrel --version" "$answer" "vantrel $version"
answer=$(cd "$quiet" && vantrel_gsas --help </dev/null 2>"$scratch/help_errors") && status=0 || status=$?
expect "exit status of the installed vantrel_gsas --help" "$status" 0
expect "first line of the installed vantrel_gsas --help" "$(printf '%s\n' "$answer" | head -n 1)" \
  "Usage: vantrel_gsas [--variance=MODEL] [--profile=real|gaussian] [GSAS_DIRECTORY]"
expect "the installed vantrel_gsas --help names the installed README" \
  "$(printf '%s\n' "$answer" | grep -c '/usr/share/doc/vantrel/README.md')" 1
expect "standard error of the installed vantrel_gsas --help" "$(cat "$scratch/help_errors")" ""
expect "files written by --version and --help" "$(ls -A "$quiet" | wc -l)" 0

best_symbol() {  # the first symbol of the ranked column of table.asc
  sed -n '4p' "$1/table.asc" | cut -d'|' -f2 | sed -E 's/^ +//; s/ +[^ ]+$//'
}

alone=$scratch/analysis
cp -r "$root/usr/share/vantrel/examples/pbca_weight" "$alone"
(cd "$alone" && vantrel </dev/null >console.txt 2>&1) && status=0 || status=$?
expect "exit status of the installed vantrel" "$status" 0
expect "best symbol of the installed vantrel" "$(best_symbol "$alone")" "P b  c  a"

front=$scratch/front_end
cp -r "$root/usr/share/vantrel/examples/tof_orthorhombic" "$front"
(cd "$front" && printf 'PBCA\n1\no\n' | vantrel_gsas "$root/usr/libexec/vantrel/gsas_standins" >console.txt 2>&1) &&
  status=0 || status=$?
expect "exit status of the installed vantrel_gsas" "$status" 0
expect "best symbol of the installed vantrel_gsas with the packaged stand-ins" "$(best_symbol "$front")" "P b  c  a"

pawley=$scratch/pawley
mkdir -p "$pawley"
examples=$root/usr/share/vantrel/examples
(cd "$pawley" && vantrel_pawley "$examples/pbso4_xray/PBSO4.XRA" "$examples/pbso4_xray/INST_XRY.PRM" \
  --cell 8.482 5.400 6.962 90 90 90 --laue o </dev/null >console.txt 2>&1) && status=0 || status=$?
expect "exit status of the installed vantrel_pawley" "$status" 0
expect "best symbol of the installed vantrel_pawley on the packaged lead sulphate pattern" "$(best_symbol "$pawley")" "P n  -  a"

batch=$scratch/patterns
mkdir -p "$batch"
cp -r "$root/usr/share/vantrel/examples/tof_orthorhombic" "$batch/pbca"
line=$(vantrel-batch --gsas "$root/usr/libexec/vantrel/gsas_standins" --laue o "$batch" 2>/dev/null | tail -n 1)
expect "folder, best symbol, status and space groups from the installed vantrel-batch" \
  "$(printf '%s' "$line" | cut -f1,2,6,8)" "$(printf 'pbca\tP b  c  a\t0\tP b c a (61)')"
expect "the installed vantrel-plot --help" "$(vantrel-plot --help | grep -c '^  vantrel-plot \[--units')" 1
for page in vantrel vantrel_gsas vantrel_pawley vantrel-batch vantrel-plot; do
  # The NAME section's line, its roff hyphens read as hyphens.
  name_line=$(zcat "$root/usr/share/man/man1/$page.1.gz" | sed -n '/^\.SH NAME/{n;p;q}' | sed 's/\\-/-/g')
  expect "manual page of $page names it" "${name_line%% - *}" "$page"
done

if [ "$failures" -eq 0 ]; then
  echo "package check passed: $expected_name"
else
  echo "package check: $failures checks failed"
  exit 1
fi
