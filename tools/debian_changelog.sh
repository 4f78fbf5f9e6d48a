#!/usr/bin/env bash
# Writes the Debian changelog of the package from the project's CHANGELOG.md, in the
# format dpkg-parsechangelog reads: one entry per released version ("## X.Y.Z
# (YYYY-MM-DD)"), newest first, each item of the section a "  * " item wrapped to 78
# columns, signed by the maintainer at the release date. The "Unreleased" section
# becomes the first entry only when the package version is not yet a released one (it
# is then marked UNRELEASED and dated today); otherwise the package is that release.
#
#   tools/debian_changelog.sh CHANGELOG.md VERSION "NAME <ADDRESS>" > changelog
set -euo pipefail
changelog=${1:?usage: debian_changelog.sh CHANGELOG.md VERSION MAINTAINER}
version=${2:?usage: debian_changelog.sh CHANGELOG.md VERSION MAINTAINER}
maintainer=${3:?usage: debian_changelog.sh CHANGELOG.md VERSION MAINTAINER}
export LC_ALL=C

released=$(grep -Ec "^## ${version//./\\.} \\(" "$changelog" || true)
today=$(date -u -R -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}")

awk -v package=vantrel -v version="$version" -v released="$released" -v maintainer="$maintainer" -v today="$today" '
  function flush_item() {
    if (item == "") return
    # Wrap at 78 columns: "  * " before the first line, four blanks before the others.
    n = split(item, words, " "); line = "  *"
    for (i = 1; i <= n; i++) {
      if (length(line) + 1 + length(words[i]) > 78 && line != "  *" && line != "   ") { body = body line "\n"; line = "   " }
      line = line " " words[i]
    }
    body = body line "\n"; item = ""
  }
  function flush_entry() {
    flush_item()
    if (entry_version != "" && body != "")
      printf "%s (%s) %s; urgency=medium\n\n%s\n -- %s  %s\n\n", package, entry_version, distribution, body, maintainer, entry_date
    body = ""; entry_version = ""
  }
  function rfc2822(iso,   cmd, out) {
    cmd = "date -u -R -d " iso " 2>/dev/null"; cmd | getline out; close(cmd); return out
  }
  /^## / {
    flush_entry()
    if ($2 == "Unreleased") {
      if (!released) { entry_version = version; distribution = "UNRELEASED"; entry_date = today }
    } else {
      entry_version = $2; distribution = "unstable"
      d = $3; gsub(/[()]/, "", d); entry_date = rfc2822(d)
    }
    next
  }
  entry_version == "" { next }
  /^- / { flush_item(); item = substr($0, 3); next }
  /^[ \t]*$/ { flush_item(); next }
  { sub(/^[ \t]+/, ""); item = item == "" ? $0 : item " " $0 }
  END { flush_entry() }
' "$changelog" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
