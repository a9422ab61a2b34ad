#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them.
# Each side-by-side comparison ends with a line "RATIO <name> <value>" (ours over the reference),
# taken between the fastest of BENCH_REPETITIONS (default 10) repetitions of each side. The
# repetitions of all benchmarks of an executable run interleaved in random order, so that a
# change of the machine's load during the run falls on both sides alike.
#   ./bench.sh [benchmark-executable-name-filter]
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"
install_dependencies
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
export TZ=UTC
configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DSALON_BENCH=ON -DSALON_TESTS=OFF
filter="${1:-}"
status=0
for exe in build-bench/bench/bench_*; do
    [ -x "$exe" ] || continue
    case "$(basename "$exe")" in *"$filter"*) ;; *) continue ;; esac
    echo "== $(basename "$exe")"
    (cd "$ROOT" && "$exe" --benchmark_repetitions="${BENCH_REPETITIONS:-10}" --benchmark_min_time=0.05 \
        --benchmark_enable_random_interleaving=true) || status=1
done
# The main job once, as ./run.sh runs it (fresh folders, the game server in process), with the
# host's frame times.
if [ -z "$filter" ]; then
    echo "== main job frame times"
    rm -rf "$ROOT/build-bench/frame-times"
    build-bench/host/salon_host --resources "$ROOT/Resources" --out "$ROOT/build-bench/frame-times" \
        --server "$ROOT/build-bench/frame-times/server" \
        --script "$ROOT/host/main_job.txt" --frame-times 2>/dev/null |
        grep -E "^(first frame drawn|frame times|scene switch)" || status=1
fi
exit $status
