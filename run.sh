#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job headless: the playthrough.
# Screenshots go to the folder printed at the end (default: out/screenshots), beside them the
# replay log (out/replay.log) and the contact sheet (out/contact_sheet.png). The shell follows
# host/main_job.txt unless another --script (or --replay out/replay.log) is given. Every run
# starts fresh: the game's writable folder and the in-process game server's data folder are
# emptied, so the game signs up a new account (pass --server-url URL to use a server running
# elsewhere instead). Times and dates are UTC, as in ./test.sh.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"
install_dependencies
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
export TZ=UTC
configure_and_build build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALON_TESTS=OFF -DSALON_BENCH=OFF
out="${SALON_OUT:-$ROOT/out}"
rm -rf "$out/writable" "$out/server"
mkdir -p "$out/writable" "$out/server"
server=(--server "$out/server")
for arg in "$@"; do
    if [ "$arg" = "--server-url" ]; then server=(); fi
done
exec build-run/host/salon_host --resources "$ROOT/Resources" --out "$out" --script "$ROOT/host/main_job.txt" \
    "${server[@]}" "$@"
