#!/bin/sh
# Builds zarvo and compiles the bundled example song into build/, then says
# where the MIDI file is and how to listen to it.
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
mkdir -p build/logs
log=build/logs/demo-build.log
echo "building zarvo and zarvoize (log: $log)"
# A fresh build tree leaves the tests out (they need GoogleTest); one that
# scripts/test.sh configured keeps them.
tests=-DZARVO_TESTS=OFF
if [ -f build/CMakeCache.txt ]; then
    tests=
fi
if ! { cmake -S . -B build $tests &&
    cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target zarvo zarvoize; } >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "the build failed; the whole log is $log" >&2
    exit 1
fi
cp examples/first_song.mml build/first_song.mml
echo "compiling examples/first_song.mml (zarvo reports in Japanese, or in English where the locale names another language):"
(cd build && ./zarvo first_song.mml)
midi=$(pwd)/build/first_song.MID
echo
echo "Done: the MIDI file is $midi"
echo "Listen to it with any General MIDI player, for example:"
echo "    timidity $midi"
echo "    fluidsynth -i /usr/share/sounds/sf2/FluidR3_GM.sf2 $midi"
echo "(Debian packages timidity, or fluidsynth and fluid-soundfont-gm)."
