#!/usr/bin/env bash
# Runs every test program of a built tree whole (all its cases in one process, as a developer runs
# it), in shuffled order under several seeds, the way scripts/test.sh runs the suite (headless).
# A case that passes alone but fails here leaks state into, or takes it from, another case.
# Usage: scripts/shuffle-tests.sh [build dir [program name pattern]]
#        (ORV_SHUFFLE_SEEDS="1 2 3", ORV_SHUFFLE_JOBS=3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ORV_BUILD_DIR:-$root/build}}" && pwd)
seeds=${ORV_SHUFFLE_SEEDS:-"1 2 3"}
jobs=${ORV_SHUFFLE_JOBS:-3}
pattern=${2:-.}
logs=$build/shuffle-logs
rm -rf "$logs"
mkdir -p "$logs"

source "$root/scripts/test-env.sh"

# The test programs are the ones CTest runs cases of.
mapfile -t programs < <(cd "$build" && ctest --show-only=json-v1 | python3 -c '
import json, sys
seen = []
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    if any(a.startswith("--gtest_filter=") for a in command) and command[0] not in seen:
        seen.append(command[0])
print("\n".join(seen))' | grep -E "/[^/]*($pattern)[^/]*\$" || true)

run_one() {
  local program=$1 seed=$2
  local log=$logs/$(basename "$program").$seed.log
  if (cd "$build/tests" && timeout 1800 "$program" --gtest_shuffle --gtest_random_seed="$seed") >"$log" 2>&1; then
    echo "pass $(basename "$program") seed $seed"
  else
    echo "FAIL $(basename "$program") seed $seed: $log"
  fi
}
export -f run_one
export build logs

for seed in $seeds; do
  for program in "${programs[@]}"; do
    printf '%s\0%s\0' "$program" "$seed"
  done
done | xargs -0 -n 2 -P "$jobs" bash -c 'run_one "$0" "$1"' | tee "$logs/summary.txt"

failed=$(grep -c '^FAIL' "$logs/summary.txt" || true)
echo "$(grep -c '^pass' "$logs/summary.txt" || true) passed, $failed failed (${#programs[@]} programs, seeds: $seeds)"
[[ $failed == 0 ]]
