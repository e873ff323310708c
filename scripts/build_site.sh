#!/bin/sh
# Builds the playground into build-web/ (a folder of static files):
#     scripts/build_site.sh [WASM_DIR]
# zarvo and zarvoize in WebAssembly come from WASM_DIR when it is given (the
# test run passes the one its build made), else they are built in
# build-wasm/. As root on Debian it first installs what is missing.
set -eu
cd "$(dirname "$0")/.."

need=""
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v make >/dev/null 2>&1 || need="$need make"
command -v emcmake >/dev/null 2>&1 || need="$need emscripten"
command -v node >/dev/null 2>&1 || need="$need nodejs"
command -v npm >/dev/null 2>&1 || need="$need npm"
[ -f /usr/share/sounds/sf2/TimGM6mb.sf2 ] || need="$need timgm6mb-soundfont"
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

wasm=${1:-}
if [ -z "$wasm" ]; then
    wasm=build-wasm
    emcmake cmake -S . -B "$wasm" -DCMAKE_BUILD_TYPE=Release -DZARVO_TESTS=OFF >/dev/null
    cmake --build "$wasm" -j "$(nproc 2>/dev/null || echo 2)" --target zarvo zarvoize
fi

# The packages exactly as the lock file names them, fetched again only when
# the lock file changed.
if ! cmp -s web/package-lock.json web/node_modules/.zarvo-lock 2>/dev/null; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
    cp web/package-lock.json web/node_modules/.zarvo-lock
fi
node web/build.mjs "$wasm" build-web
