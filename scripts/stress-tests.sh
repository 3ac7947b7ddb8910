#!/usr/bin/env bash
# Runs each test case of a built tree many times under load, to find the tests that pass only on a
# quiet machine before CI meets them. Every run is a process of its own, started as CTest starts
# the case (its command, folder, environment and time limit), so a case that runs first in its
# program meets a cold start; twice as many run at a time as there are cores, beside a stress-ng
# load of its own on every core. At the end it lists every case that failed, with its output.
#
# Usage: scripts/stress-tests.sh TREE [SELECTION [COUNT]]
#   TREE       a built tree (build/, build-tsan/, build-ci/ ...)
#   SELECTION  waits       the cases of every test source that waits (sleeps, polls to a limit,
#                          waits on a handle or pumps for a span), by itself or through a header
#                          of the tests it includes (the default)
#              tsan        what scripts/tsan.sh runs (in the tree it builds)
#              tsan-waits  of those, the cases that wait
#              all         every case
#              or CTest's own selection options as one argument: "-R Mp3Stream|ClipScan", "-L pages"
#   COUNT      runs of each case (20)
# ORV_STRESS_JOBS runs at a time (twice the cores); ORV_STRESS_LOAD stress-ng's workers (the cores;
# 0 for no load of its own). On a machine shared with others, run it under nice.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 1 ]] || { sed -n '8,19p' "$0"; exit 2; }
tree=$(cd "$1" && pwd)
selection=${2:-waits}
count=${3:-20}

waiting=()
case $selection in
  tsan|tsan-waits)
    source "$root/scripts/tsan-selection.sh"
    options=(-L "$tsan_labels" -E "$tsan_exclude")
    [[ $selection == tsan-waits ]] && waiting=(--waiting "$root");;
  waits) options=(-E '_NOT_BUILT$'); waiting=(--waiting "$root");;
  all) options=(-E '_NOT_BUILT$');;
  *) read -r -a options <<<"$selection";;
esac

bash "$root/scripts/install-deps.sh"
source "$root/scripts/test-env.sh"
exec python3 "$root/scripts/stress-tests.py" --tree "$tree" --count "$count" \
  --jobs "${ORV_STRESS_JOBS:-$((2 * $(nproc)))}" --load "${ORV_STRESS_LOAD:-$(nproc)}" \
  "${waiting[@]}" -- "${options[@]}"
