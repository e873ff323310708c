#!/bin/sh
# Builds zarvo and compiles the bundled example song into build/.
set -eu
cd "$(dirname "$0")/.."
if ! command -v cmake >/dev/null 2>&1 || ! command -v g++ >/dev/null 2>&1 ||
    ! command -v make >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        apt-get update -qq || true
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq cmake g++ make
    else
        echo "install cmake, g++ and make first, for example: sudo apt-get install cmake g++ make" >&2
        exit 1
    fi
fi
cmake -S . -B build -DZARVO_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target zarvo zarvoize
cp examples/first_song.mml build/first_song.mml
cd build && ./zarvo first_song.mml
