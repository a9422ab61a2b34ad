#!/usr/bin/env bash
# Rewrites the playthrough's goldens (tests/data/host/playthrough/: every screenshot of the main
# job scaled to 90 x 160) from a fresh run, dropping those of screenshots the job no longer
# takes. Run it after changing host/main_job.txt or what a screen draws, and look at the
# pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
rm -rf tests/data/host/playthrough
mkdir -p tests/data/host/playthrough
SALON_UPDATE_GOLDENS=1 ./test.sh -R HostPlaythroughTest "$@"
git status --short tests/data/host/playthrough | head -n 5
