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

source "$root/scripts/test-env.sh"
cd "$ORV_BUILD_DIR"
ctest --output-on-failure --parallel "${ORV_JOBS:-$(nproc)}" --timeout 1200 "$@"
