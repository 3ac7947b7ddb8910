#!/usr/bin/env bash
# Builds the address and undefined-behaviour sanitizer tree (build-asan/, or $ORV_BUILD_DIR) and
# runs the whole suite in it headless, every fuzz target over its seed corpus among it. Leaks
# inside fontconfig and pango are suppressed (scripts/lsan.supp); every other report fails its
# test. Extra arguments go to CTest (e.g. -R shell_online, or -L fuzzcorpus).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ORV_BUILD_DIR=${ORV_BUILD_DIR:-$root/build-asan}

bash "$root/scripts/install-deps.sh"
# The benchmarks are no tests: the sanitizer tree leaves them out. The fuzz targets are built as
# plain programs that feed each file of their seed corpus to the entry point once, a test each
# (label fuzzcorpus: `bash scripts/asan.sh -L fuzzcorpus` runs only those).
# Sources compile in batches (unity build), as in the other thrown-away trees.
cmake -S "$root" -B "$ORV_BUILD_DIR" -G Ninja -DORV_SANITIZE=ON -DORV_BUILD_BENCH=OFF -DORV_UNITY_BUILD=ON \
  -DORV_BUILD_FUZZ=ON >/dev/null
cmake --build "$ORV_BUILD_DIR" --parallel "${ORV_JOBS:-$(nproc)}"

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
cd "$ORV_BUILD_DIR"
ctest --output-on-failure --parallel "${ORV_JOBS:-$(nproc)}" --timeout 1200 "$@"
