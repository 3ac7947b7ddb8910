#!/usr/bin/env bash
# Times the phases of the CI run (.ci/run: scripts/test.sh, then scripts/tsan.sh) the way CI runs
# them, each as wall time and CPU time (user + system of every process it started). For the
# figures in bench/RESULTS.md run it on a fresh clone with an empty compiler cache:
#   git clone <repo> /tmp/orv-ci && cd /tmp/orv-ci
#   CCACHE_DISABLE=1 taskset -c 0,1 bash bench/ci-times.sh
# taskset limits the cores; nproc (and so every -j) follows it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${ORV_CI_TIMES:-$root/ci-times.txt}
: >"$out"
rm -f "$out.failed"

phase() {
  local name=$1
  shift
  /usr/bin/time -f "$name %e %U %S" -a -o "$out" "$@" || echo "$name failed" >>"$out.failed"
}

bash scripts/install-deps.sh
# The plain build's options as .ci/run hands them to scripts/test.sh.
mapfile -t options < <(grep -v '^#' .ci/cmake-options | grep .)
phase plain-build bash scripts/build.sh "${options[@]}"
phase plain-tests bash -c 'export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy; unset DISPLAY WAYLAND_DISPLAY
  cd build && ctest --output-on-failure --parallel "$(( $(nproc) + 2 ))" --timeout 600'
phase tsan-build env ORV_TSAN_BUILD_ONLY=1 bash scripts/tsan.sh
phase tsan-tests bash scripts/tsan.sh

echo "phase           wall-min  cpu-min  (cores: $(nproc))"
awk 'NF == 4 && $2 ~ /^[0-9.]+$/ { printf "%-14s %8.1f %8.1f\n", $1, $2 / 60, ($3 + $4) / 60; w += $2; c += $3 + $4 }
     END { printf "%-14s %8.1f %8.1f\n", "total", w / 60, c / 60 }' "$out"
[[ ! -e "$out.failed" ]] || { cat "$out.failed"; exit 1; }
