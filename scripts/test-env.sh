# Sourced by the scripts that run tests: the environment every test runs in.
# No display and no sound card: SDL's offscreen video and dummy audio.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
# The sanitizers' options, read only by programs built with them (the trees of scripts/tsan.sh and
# scripts/asan.sh). ThreadSanitizer: halt_on_error makes a report end the test program, so the test
# fails; second_deadlock_stack names both sides of a lock-order report; only outside libraries are
# suppressed. Address and undefined behaviour: any report fails its test; leaks inside fontconfig and
# pango (their process-long caches) are suppressed.
orv_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=4 suppressions=$orv_scripts/tsan-suppressions.txt"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$orv_scripts/lsan.supp:print_suppressions=0}
