#!/usr/bin/env bash
# The folders of the project's programs are layers that point one way. A source file
# may include headers of its own folder and of the folders listed for it below, never
# of a folder above it, of a sibling, or of the other program:
#
#   analysis:  driver -> report -> input -> engine -> symbols -> numeric -> common
#   front end: the program (main.cpp, command_line) -> handoff, extract, gsas (siblings)
#              gsas -> support -> common;  handoff, extract -> support
#              the Pawley program (pawley_main.cpp, pawley_command_line) -> handoff, pawley
#              pawley -> support, powder
#   powder:    -> common                (the powder library, below the front ends and the
#                                        simulator; support, gsas, extract and pawley use it)
#   common:    nothing but itself
#
# Prints every include that breaks this and fails when there is one.
#
#   check_layers.sh SOURCE_DIR
set -u
root=${1:?usage: check_layers.sh SOURCE_DIR}
cd "$root" || exit 2

# folder (as the include paths name it) : the folders it may include besides itself
allowed() {
  case $1 in
    common)            echo "" ;;
    powder)            echo "common" ;;
    analysis/numeric)  echo "common" ;;
    analysis/symbols)  echo "numeric common" ;;
    analysis/engine)   echo "symbols numeric common" ;;
    analysis/input)    echo "engine symbols numeric common" ;;
    analysis/report)   echo "input engine symbols numeric common" ;;
    analysis/driver)   echo "report input engine symbols numeric common" ;;
    frontend/support)  echo "powder common" ;;
    frontend/gsas)     echo "support powder common" ;;
    frontend/extract)  echo "support powder common" ;;
    frontend/handoff)  echo "support common" ;;
    frontend/pawley)   echo "support powder common" ;;
    frontend)          echo "handoff extract gsas pawley support powder common" ;;
    *)                 echo "?" ;;
  esac
}

shopt -s nullglob globstar
files=(common/*.{h,cpp} powder/**/*.{h,cpp} analysis/**/*.{h,cpp} frontend/**/*.{h,cpp})
if [ ${#files[@]} -eq 0 ]; then
  echo "no sources below $root" >&2
  exit 2
fi
bad=0
for file in "${files[@]}"; do
  folder=$(dirname "$file")
  own=${folder##*/}
  rules=$(allowed "$folder")
  if [ "$rules" = "?" ]; then
    echo "$file: the folder $folder has no place in the layers of tools/check_layers.sh"
    bad=1
    continue
  fi
  while IFS=: read -r line include; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]*)\/.*/\1/' <<<"$include")
    [ "$target" = "$own" ] && [ "$folder" != frontend ] && continue
    ok=0
    for a in $rules; do [ "$a" = "$target" ] && ok=1; done
    if [ $ok = 0 ]; then
      echo "$file:$line: $folder includes $target"
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$file")
done
[ $bad = 0 ] && echo "every include of ${#files[@]} files points down the layers"
exit $bad
