#!/bin/sh
# Builds zarvo in Release mode and compares it with abc2midi on the benchmark
# songs (see compare.py for the options, e.g. --runs 3, --sizes 8x10000,
# --strace, --keep DIR, --baseline DIR). Prints the table of bench/RESULTS.md.
# BUILD_JOBS limits the build's jobs.
set -eu
cd "$(dirname "$0")/.."
need=""
command -v abc2midi >/dev/null 2>&1 || need="$need abcmidi"
command -v midicsv >/dev/null 2>&1 || need="$need midicsv"
[ -x /usr/bin/time ] || need="$need time"
. bench/prepare.sh
exec python3 bench/compare.py --zarvo build-bench/zarvo "$@"
