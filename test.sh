#!/usr/bin/env bash
# Builds and runs every test.
#   ./test.sh              debug build in build/, all tests
#   ./test.sh --sanitize   ASan+UBSan build in build-asan/ (all tests), then
#                          TSan build in build-tsan/ (tests labelled "threaded")
#   ./test.sh --fuzz [seconds] [harness...]
#                          libFuzzer harnesses of tests/fuzz/ (clang, ASan+UBSan, build-fuzz/),
#                          each run for the time (default 20 s), then its corpus once
# Extra arguments after the options go to ctest (e.g. ./test.sh -R Scheduler).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

mode=plain
if [ "${1:-}" = "--sanitize" ]; then mode=sanitize; shift; fi
if [ "${1:-}" = "--fuzz" ]; then mode=fuzz; shift; fi

install_dependencies

# The folders' layer order and no GL in Classes/, before anything is built.
bash "$ROOT/scripts/check_layers.sh"

export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"   # llvmpipe threads per GL context
export TZ=UTC

run_ctest() {
    local dir="$1"; shift
    ctest --test-dir "$dir" -j "$(jobs_count)" --output-on-failure --timeout 300 "$@"
}

if [ "$mode" = fuzz ]; then
    source "$ROOT/scripts/fuzz.sh"
    run_fuzz "$@"
elif [ "$mode" = plain ]; then
    configure_and_build build -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=
    ln -sf build/compile_commands.json compile_commands.json
    run_ctest build "$@"
else
    supp="$ROOT/tests/sanitizers"
    # intercept_tls_get_addr=0: the leak checker's record of dynamically loaded libraries'
    # thread-local blocks (the GL driver's) sometimes holds a bogus range, and scanning it
    # crashes the checker at exit ("Tracer caught signal 11"), depending on the test's
    # memory layout. Static TLS, stacks and globals are still scanned.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
    configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=address -DSALON_BENCH=OFF
    run_ctest build-asan "$@"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
    configure_and_build build-tsan -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=thread -DSALON_BENCH=OFF
    run_ctest build-tsan -L threaded "$@"
fi
