#!/usr/bin/env bash
# Configures and builds into build/ (or $ORV_BUILD_DIR). Extra arguments go to CMake.
# ORV_BUILD_TARGET names one target to build instead of everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_BUILD_DIR:-$root/build}
extra=()
[[ "${CI:-}" == "true" ]] && extra+=(-DORV_WERROR=ON)
cmake -S "$root" -B "$build" -G Ninja "${extra[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)" ${ORV_BUILD_TARGET:+--target "$ORV_BUILD_TARGET"}
