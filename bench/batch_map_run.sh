#!/usr/bin/env bash
# The fixed cost of one batch map run, whole process: the README's command
# (1024x768, 12 March 1993, 12 UTC) in a copy of the sample home, after one
# run that leaves the caches of the station catalogue and the background.
#   bench/batch_map_run.sh [build-dir]      (hyperfine when it is there)
set -euo pipefail
build=${1:-build}
program=$(cd "$build" && pwd)/app/nubivane
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r "$(dirname "$0")/../demo/." "$home"
run=(env NUBIVANE_HOME="$home" QT_QPA_PLATFORM=offscreen "$program" -X synop -K 4011 -T 199303121200 -P GIF -D test)
"${run[@]}" 2>/dev/null
if command -v hyperfine >/dev/null; then
  hyperfine -N -w 3 -r 30 --command-name batch-map "${run[*]}"
else
  for i in $(seq 1 10); do /usr/bin/time -f "%e s wall, %U s user, %S s system" "${run[@]}" 2>&1 | tail -1; done
fi
