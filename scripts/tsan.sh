#!/usr/bin/env bash
# Builds the tests that start workers with ThreadSanitizer into build-tsan/ (or $ORV_TSAN_DIR) and
# runs them headless; any report fails the run. No benchmark, fuzz target or X11 test is built here.
# Only third-party code may be suppressed (scripts/tsan-suppressions.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_TSAN_DIR:-$root/build-tsan}
jobs=${ORV_TSAN_JOBS:-$(nproc)}

source "$root/scripts/tsan-selection.sh"

extra=()
[[ "${CI:-}" == "true" ]] && extra+=(-DORV_WERROR=ON)
# The tree is built for this run and thrown away: -O1 (enough for the sanitizer's reports, and
# cheaper to compile than -O2) and sources compiled in batches (unity build). Extra arguments come
# last and override these. g++ 12 below -O2 takes a std::optional's engaged member for maybe
# uninitialized (a false alarm the plain -O2 tree still checks), so that warning is off here.
level="-O1 -g1 -DNDEBUG -Wno-maybe-uninitialized"
cmake -S "$root" -B "$build" -G Ninja -DORV_SANITIZE=thread -DORV_BUILD_BENCH=OFF -DORV_BUILD_FUZZ=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$level" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$level" -DORV_UNITY_BUILD=ON \
  "${extra[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$jobs" --target "${tsan_targets[@]}"
# ORV_TSAN_BUILD_ONLY=1 stops here (bench/ci-times.sh times the build and the run apart).
[[ "${ORV_TSAN_BUILD_ONLY:-0}" == "1" ]] && exit 0

source "$root/scripts/test-env.sh"
cd "$build"
# Two more tests at a time than build jobs: the tests also wait (see scripts/test.sh).
ctest --output-on-failure --parallel "${ORV_TSAN_TEST_JOBS:-$((jobs + 2))}" --timeout 900 -L "$tsan_labels" \
  -E "$tsan_exclude"
