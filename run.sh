#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job headless.
# Screenshots go to the folder printed at the end (default: out/screenshots). The shell follows
# host/main_job.txt unless another --script is given.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"
install_dependencies
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
configure_and_build build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALON_TESTS=OFF -DSALON_BENCH=OFF
out="${SALON_OUT:-$ROOT/out}"
mkdir -p "$out"
exec build-run/host/salon_host --resources "$ROOT/Resources" --out "$out" --script "$ROOT/host/main_job.txt" "$@"
