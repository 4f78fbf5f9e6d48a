#!/usr/bin/env bash
# Builds the Debian package of a build folder and checks it as a user would meet it:
# its name, version, architecture and dependencies, that it holds the two programs in
# /usr/bin and nothing else there, the README, the examples and the GSAS stand-ins, and
# that the programs it installs run: unpacked into a scratch root whose usr/bin is put
# first on the PATH, `vantrel` ranks P b c a first on the bundled weight-form example,
# and `vantrel_gsas`, with the packaged stand-ins for GSAS, does the same on the bundled
# simulated time-of-flight refinement, and so does the packaged run_batch.sh.
#
#   tools/check_package.sh BUILD_FOLDER [VERSION]
#
# BUILD_FOLDER is a configured and built CMake build folder; VERSION, the version the
# package must carry, defaults to the project version recorded there. The package is
# made in a temporary folder; the build folder is left as it was. Ends with status 0
# when every check holds, 1 when one fails, 77 when this machine lacks the Debian tools.
set -euo pipefail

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
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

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
[ "$(basename "$deb")" = "$expected_name" ] && pass "package file $expected_name" ||
  fail "package file is $(basename "$deb"), not $expected_name"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vantrel ] && pass "Package: vantrel" || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] && pass "Version: $version" || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$architecture" ] && pass "Architecture: $architecture" ||
  fail "Architecture: $(field Architecture), not $architecture"
if command -v dpkg-shlibdeps >/dev/null 2>&1; then
  depends=$(field Depends)
  case "$depends" in
    *libc6*libstdc++6* | *libstdc++6*libc6*) pass "Depends: $depends" ;;
    *) fail "Depends does not name the C and C++ libraries: '$depends'" ;;
  esac
fi

# What it holds: both programs and nothing else on the PATH, and the documentation,
# examples and stand-ins where the README says.
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$scratch/contents"
programs=$(grep -E '^/usr/bin/.' "$scratch/contents" | sort | tr '\n' ' ')
[ "$programs" = "/usr/bin/vantrel /usr/bin/vantrel_gsas " ] && pass "/usr/bin holds vantrel and vantrel_gsas" ||
  fail "/usr/bin holds: $programs"
for file in /usr/share/doc/vantrel/README.md \
  /usr/share/vantrel/examples/pbca_weight/pbca.hkl_weight \
  /usr/share/vantrel/examples/tof_orthorhombic/PBCA.EXP \
  /usr/libexec/vantrel/gsas_standins/hstdmp \
  /usr/libexec/vantrel/gsas_standins/reflist; do
  grep -qx "$file" "$scratch/contents" && pass "holds $file" || fail "does not hold $file"
done

# The installed programs at work, found through the PATH.
root=$scratch/root
dpkg -x "$deb" "$root"
export PATH="$root/usr/bin:$PATH"
[ "$(command -v vantrel)" = "$root/usr/bin/vantrel" ] && pass "vantrel is found on the PATH" ||
  fail "the PATH finds vantrel at '$(command -v vantrel || true)'"

best_symbol() {  # the first symbol of the ranked column of table.asc
  sed -n '4p' "$1/table.asc" | cut -d'|' -f2 | sed -E 's/^ +//; s/ +[^ ]+$//'
}

alone=$scratch/analysis
cp -r "$root/usr/share/vantrel/examples/pbca_weight" "$alone"
if (cd "$alone" && vantrel </dev/null >console.txt 2>&1); then
  best=$(best_symbol "$alone")
  [ "$best" = "P b  c  a" ] && pass "installed vantrel ranks P b  c  a first" ||
    fail "installed vantrel ranks '$best' first"
else
  fail "installed vantrel ended with status $?: $(tail -n 5 "$alone/console.txt")"
fi

front=$scratch/front_end
cp -r "$root/usr/share/vantrel/examples/tof_orthorhombic" "$front"
if (cd "$front" && printf 'PBCA\n1\no\n' | vantrel_gsas "$root/usr/libexec/vantrel/gsas_standins" >console.txt 2>&1) &&
  [ -f "$front/table.asc" ]; then
  best=$(best_symbol "$front")
  [ "$best" = "P b  c  a" ] && pass "installed vantrel_gsas with the packaged stand-ins ranks P b  c  a first" ||
    fail "installed vantrel_gsas ranks '$best' first"
else
  fail "installed vantrel_gsas wrote no table.asc: $(tail -n 5 "$front/console.txt")"
fi

batch=$scratch/patterns
mkdir -p "$batch"
cp -r "$root/usr/share/vantrel/examples/tof_orthorhombic" "$batch/pbca"
line=$(bash "$root/usr/share/vantrel/tools/run_batch.sh" --gsas "$root/usr/libexec/vantrel/gsas_standins" \
  --laue o "$batch" 2>/dev/null | tail -n 1)
[ "$(printf '%s' "$line" | cut -f1,2,6)" = "$(printf 'pbca\tP b  c  a\t0')" ] &&
  pass "the installed run_batch.sh finds vantrel_gsas on the PATH and ranks P b  c  a first" ||
  fail "the installed run_batch.sh printed '$line'"

if [ "$failures" -eq 0 ]; then
  echo "package check passed: $expected_name"
else
  echo "package check: $failures checks failed"
  exit 1
fi
