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
# The program's start opens its libraries with dlopen, so their thread-local data lies in dynamic TLS
# blocks. This libasan's hook of __tls_get_addr takes a block that begins 16 bytes into a page for
# one with the header of an old C library before it, and reads its bounds from the allocator's own
# chunk header there: the leak check at exit then scans that made-up range and crashes ("Tracer
# caught signal 11"), now and then, as allocations fall. Here the blocks are heap chunks the check
# reaches through each thread's block vector, so the hook is off, also in options a caller gives.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}:intercept_tls_get_addr=0"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$orv_scripts/lsan.supp:print_suppressions=0}
