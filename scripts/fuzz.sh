# ./test.sh --fuzz [seconds] [harness...]: builds the libFuzzer harnesses of tests/fuzz/
# (clang, ASan+UBSan, build-fuzz/) and runs each for the given time (default 20 s), several
# at once (JOBS, default the number of processors), then every file of its corpus once.
# An input that crashes, trips a sanitizer, runs over 2 s or takes over 1 GiB fails the run;
# the harness and the saved input are named. Inputs the fuzzer found go to
# build-fuzz/fuzz-work/<harness>/ (never into the seed corpus), logs to build-fuzz/fuzz-logs/.
# shellcheck shell=bash

FUZZ_DIR="$ROOT/tests/fuzz"
FUZZ_BUILD="$ROOT/build-fuzz"

fuzz_options() {
    local supp="$ROOT/tests/sanitizers"
    export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
    # llvmpipe's rendering threads only slow the small frames of the GL harnesses down.
    export LP_NUM_THREADS=0
}

# fuzz_one <harness> <seconds>: prints one summary line; non-zero status on a failure.
fuzz_one() {
    local name="$1" seconds="$2"
    local bin="$FUZZ_BUILD/fuzz/fuzz_$name" seeds="$FUZZ_DIR/corpus/$name"
    local work="$FUZZ_BUILD/fuzz-work/$name" artifacts="$FUZZ_BUILD/fuzz-artifacts/$name/"
    local log="$FUZZ_BUILD/fuzz-logs/$name.log" dict="$FUZZ_DIR/dict/$name.dict"
    local limits=(-timeout=2 -rss_limit_mb=1024 -malloc_limit_mb=1024)
    mkdir -p "$seeds" "$work" "$artifacts" "$(dirname "$log")"
    local args=("${limits[@]}" -max_total_time="$seconds" -print_final_stats=1
                -artifact_prefix="$artifacts")
    [ -f "$dict" ] && args+=(-dict="$dict")
    local runs="-"
    if [ "$seconds" -gt 0 ]; then
        if ! "$bin" "${args[@]}" "$work" "$seeds" >"$log" 2>&1; then
            local saved
            saved="$(grep -o 'Test unit written to .*' "$log" | tail -1 | sed 's/Test unit written to //')"
            echo "FUZZ FAIL $name: saved input ${saved:-(none, see $log)}; log $log"
            return 1
        fi
        runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)"
    fi
    # Every seed (and every kept crash) once, in one process; a failure names the file it ran.
    local files=()
    mapfile -d '' files < <(find "$seeds" -type f -print0 | sort -z)
    if [ ${#files[@]} -gt 0 ] && ! "$bin" "${limits[@]}" "${files[@]}" >"$log.corpus" 2>&1; then
        local file
        file="$(grep -o '^Running: .*' "$log.corpus" | tail -1 | sed 's/^Running: //')"
        echo "FUZZ FAIL $name: corpus input ${file:-(see log)}; log $log.corpus"
        return 1
    fi
    printf 'fuzz %-22s %10s executions in %ss, %s corpus files clean\n' "$name" "${runs:-?}" "$seconds" \
        "$(find "$seeds" -type f | wc -l)"
}

run_fuzz() {
    local seconds=20
    if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then seconds="$1"; shift; fi
    # Debug keeps the asserts; -O1 makes the fuzzer several times faster than -O0.
    CC=clang CXX=clang++ configure_and_build "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=address \
        -DCMAKE_C_FLAGS=-O1 -DCMAKE_CXX_FLAGS=-O1 \
        -DSALON_FUZZ=ON -DSALON_TESTS=OFF -DSALON_BENCH=OFF
    fuzz_options
    local names=("$@")
    if [ ${#names[@]} -eq 0 ]; then
        local src
        for src in "$FUZZ_DIR"/*_fuzz.cpp; do
            src="$(basename "$src")"; names+=("${src%_fuzz.cpp}")
        done
    fi
    local slots pids=() failed=0 name
    slots="$(jobs_count)"
    for name in "${names[@]}"; do
        [ -x "$FUZZ_BUILD/fuzz/fuzz_$name" ] || { echo "no harness fuzz_$name"; return 1; }
        while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || failed=1; done
        fuzz_one "$name" "$seconds" &
        pids+=($!)
    done
    local pid
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    [ "$failed" -eq 0 ] || { echo "fuzzing found faults (see above)"; return 1; }
}
