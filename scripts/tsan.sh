#!/usr/bin/env bash
# Builds the tests that start workers with ThreadSanitizer into build-tsan/ (or $ORV_TSAN_DIR) and
# runs them headless; any report fails the run. No benchmark, fuzz target or X11 test is built here.
# Only third-party code may be suppressed (scripts/tsan-suppressions.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_TSAN_DIR:-$root/build-tsan}
jobs=${ORV_TSAN_JOBS:-$(nproc)}

targets=(pages_tests pages_mix_tests pages_clip_tests pages_preview_tests speech_record_pages_tests
         speech_page_hub_tests production_tests production_windows_tests production_dialog_tests shell_app_tests
         audio_decoder_tests audio_engine_tests audio_mix_tests audio_record_tests audio_record_capture_tests
         audio_speech_tests clips_tests road_tests platform_shell_tests skin_linklabeltest platform_journal_tests)
labels='^(pages|production|production-windows|shell-app|audio|audio_mix|audio_record|audio_speech|clips|road|platform-shell|skin|platform-journal)$'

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
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"
# ORV_TSAN_BUILD_ONLY=1 stops here (bench/ci-times.sh times the build and the run apart).
[[ "${ORV_TSAN_BUILD_ONLY:-0}" == "1" ]] && exit 0

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
# halt_on_error: a report ends the test program, so the test fails; second_deadlock_stack names
# both sides of a lock-order report.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=4 suppressions=$root/scripts/tsan-suppressions.txt"
cd "$build"
# Two more tests at a time than build jobs: the tests also wait (see scripts/test.sh).
# The recorder's record-listen-save road and its picture run against the real-time capture and the
# shaped window's repaint, which the instrumented window thread cannot keep up with (the road passes
# in 14 s or runs past its waits, the picture takes 80-90 s); their threads are met under the
# sanitizer by the recorder's other tests.
ctest --output-on-failure --parallel "${ORV_TSAN_TEST_JOBS:-$((jobs + 2))}" --timeout 900 -L "$labels" \
  -E '_NOT_BUILT|mixpageart|RecorderDlgTest.RecordsListensAndSaves|RecorderDlgTest.Picture'
