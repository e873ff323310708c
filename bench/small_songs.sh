#!/bin/sh
# Builds zarvo in Release mode and runs the small-songs benchmark beside
# abc2midi (see small_songs.py for the options, e.g. --songs 300 --rounds 7).
# Prints the tables of bench/RESULTS.md. BUILD_JOBS limits the build's jobs.
set -eu
cd "$(dirname "$0")/.."
need=""
command -v abc2midi >/dev/null 2>&1 || need="$need abcmidi"
command -v midicsv >/dev/null 2>&1 || need="$need midicsv"
command -v cc >/dev/null 2>&1 || need="$need gcc libc6-dev"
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
cmake --build build-bench -j "${BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target zarvo >/dev/null
exec python3 bench/small_songs.py --zarvo build-bench/zarvo "$@"
