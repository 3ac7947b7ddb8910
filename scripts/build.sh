#!/usr/bin/env bash
# Configures and builds into build/ (or $ORV_BUILD_DIR). Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_BUILD_DIR:-$root/build}
extra=()
[[ "${CI:-}" == "true" ]] && extra+=(-DORV_WERROR=ON)
cmake -S "$root" -B "$build" -G Ninja "${extra[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
