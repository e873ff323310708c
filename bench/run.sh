#!/bin/sh
# Builds zarvo in Release mode and compares it with abc2midi on the benchmark
# songs (see compare.py for the options, e.g. --runs 3, --sizes 8x10000,
# --strace, --keep DIR, --baseline DIR). Prints the table of bench/RESULTS.md.
set -eu
cd "$(dirname "$0")/.."
need=""
command -v abc2midi >/dev/null 2>&1 || need="$need abcmidi"
command -v midicsv >/dev/null 2>&1 || need="$need midicsv"
[ -x /usr/bin/time ] || need="$need time"
if [ -n "$need" ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        apt-get update -qq || true
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need
    else
        echo "install first:$need" >&2
        exit 1
    fi
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZARVO_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target zarvo >/dev/null
exec python3 bench/compare.py --zarvo build-bench/zarvo "$@"
