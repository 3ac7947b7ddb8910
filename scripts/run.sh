#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvane from the program folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
cd "$build/bin"
exec ./Orvane "$@"
