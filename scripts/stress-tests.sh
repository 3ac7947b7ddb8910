#!/usr/bin/env bash
# Runs each test case of a built tree many times under load, to find the tests that pass only on a
# quiet machine before CI meets them. Every run is a process of its own, started as CTest starts
# the case (its command, folder, environment and time limit), so a case that runs first in its
# program meets a cold start; twice as many run at a time as there are cores, beside a stress-ng
# load of its own on every core. At the end it lists every case that failed, with its output.
#
# Usage: scripts/stress-tests.sh TREE [SELECTION [COUNT]]
#   TREE       a built tree (build/, build-tsan/, build-ci/ ...)
#   SELECTION  tsan   what scripts/tsan.sh runs (the tree built by it)
#              waits  the plain tests that wait: every case but the art and layout checks, which
#                     neither wait nor start a worker (the default)
#              all    every case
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

case $selection in
  tsan)
    source "$root/scripts/tsan-selection.sh"
    options=(-L "$tsan_labels" -E "$tsan_exclude");;
  waits) options=(-E '_images_up_to_date$|^layout_|_NOT_BUILT$');;
  all) options=(-E '_NOT_BUILT$');;
  *) read -r -a options <<<"$selection";;
esac

bash "$root/scripts/install-deps.sh"
source "$root/scripts/test-env.sh"
exec python3 "$root/scripts/stress-tests.py" --tree "$tree" --count "$count" \
  --jobs "${ORV_STRESS_JOBS:-$((2 * $(nproc)))}" --load "${ORV_STRESS_LOAD:-$(nproc)}" -- "${options[@]}"
