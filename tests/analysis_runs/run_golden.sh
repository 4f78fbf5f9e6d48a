#!/usr/bin/env bash
# Runs the golden runs of the analysis (inputs with byte-exact expected outputs) when
# the folder that holds them is present beside the project; skips otherwise.
set -u
program=$1
golden=$2
if [ ! -f "$golden/check.sh" ]; then
  echo "golden runs not found at $golden: skipped"
  exit 77
fi
exec bash "$golden/check.sh" "$program"
