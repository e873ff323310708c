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
. bench/prepare.sh
exec python3 bench/small_songs.py --zarvo build-bench/zarvo "$@"
