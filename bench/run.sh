#!/bin/sh
# Compile-time and memory benchmark: builds zarvo in Release mode and compiles
# generated songs of growing size in both formats, printing seconds and the
# largest resident set. Memory should stay flat as the song grows.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZARVO_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target zarvo >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for bars in 500 2000 8000; do
    python3 bench/make_song.py 16 "$bars" > "$work/song$bars.mml"
    for format in 0 1; do
        /usr/bin/time -f "%e s %M KB" -o "$work/time" \
            build-bench/zarvo /F$format "$work/song$bars.mml" "$work/out.mid" >/dev/null 2>&1 || true
        printf 'bars=%-5s format=%s  %s  (%s bytes of MIDI)\n' "$bars" "$format" \
            "$(cat "$work/time")" "$(stat -c %s "$work/out.mid" 2>/dev/null || echo 0)"
    done
done
