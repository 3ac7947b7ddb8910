#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh"
ORV_BUILD_TARGET= bash "$root/scripts/build.sh" "$@"

source "$root/scripts/test-env.sh"
cd "$build"
# Tests spend part of their time waiting (loopback servers, the audio clock, X round trips): two
# more at a time than there are cores keeps the cores busy.
ctest --output-on-failure --parallel "$(( $(nproc) + 2 ))" --timeout 600

# The tests that start workers once more, under ThreadSanitizer (ORV_TSAN=0 leaves it out, for a
# quicker run by hand).
if [[ "${ORV_TSAN:-1}" != "0" ]]; then
  bash "$root/scripts/tsan.sh"
fi
