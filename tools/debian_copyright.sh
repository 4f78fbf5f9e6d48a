#!/usr/bin/env bash
# Writes the Debian copyright file of the package from the project's LICENSE, in the
# machine-readable format: the copyright line of the licence and its whole text, blank
# lines written as " .".
#
#   tools/debian_copyright.sh LICENSE > copyright
set -euo pipefail
license=${1:?usage: debian_copyright.sh LICENSE}
export LC_ALL=C
holder=$(sed -n 's/^Copyright (c) //p' "$license" | head -n 1)
[ -n "$holder" ] || { echo "debian_copyright: no 'Copyright (c) ' line in $license" >&2; exit 1; }
name=$(head -n 1 "$license")
case "$name" in
  "BSD 3-Clause License") short=BSD-3-clause ;;
  *) echo "debian_copyright: $license is not a licence this script knows: $name" >&2; exit 1 ;;
esac
printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
printf 'Upstream-Name: vantrel\n\n'
printf 'Files: *\nCopyright: %s\nLicense: %s\n' "$holder" "$short"
# The text after the copyright lines, each line indented by one blank.
sed -n '/^Copyright (c) /,$p' "$license" | tail -n +2 | sed -e 's/^$/./' -e 's/^/ /' | sed -e '1{/^ \.$/d}'
