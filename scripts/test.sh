#!/bin/sh
# Builds everything and runs every test. On a fresh Debian machine, run as
# root, it first installs what is missing.
set -eu
cd "$(dirname "$0")/.."

need=""
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v g++ >/dev/null 2>&1 || need="$need g++"
command -v make >/dev/null 2>&1 || need="$need make"
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
[ -f /usr/include/nlohmann/json.hpp ] || need="$need nlohmann-json3-dev"
command -v midicsv >/dev/null 2>&1 || need="$need midicsv"
# Wanted, not needed: the manual-page check is skipped where man is missing,
# so only root, who can install it, gets it.
if ! command -v man >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    need="$need man-db"
fi
command -v python3 >/dev/null 2>&1 || need="$need python3"
# The WebAssembly build and its comparison with the native one (a ctest case
# where emscripten and Node are found) want these; only root, who can install
# them, gets them, and elsewhere that case is left out.
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    command -v emcc >/dev/null 2>&1 || need="$need emscripten"
    command -v node >/dev/null 2>&1 || need="$need nodejs"
fi
if [ -n "$need" ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "installing:$need"
        apt-get update -qq || true
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need
    else
        echo "missing:$need" >&2
        echo "install them first, for example: sudo apt-get install$need" >&2
        exit 1
    fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_TESTS=ON -DZARVO_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
command -v emcmake >/dev/null 2>&1 && command -v node >/dev/null 2>&1 ||
    echo "emscripten or node missing: the WebAssembly build is not compared with the native one"
(cd build && ctest --output-on-failure --no-tests=error -j "$jobs")

# Random sources through the compiler built with ASan and UBSan: a fixed seed
# and count, about a minute on two cores.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_SANITIZE=ON -DZARVO_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs" --target zarvo
python3 tests/fuzz/random_sources.py build-asan/zarvo 1 500
