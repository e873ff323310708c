#!/bin/sh
# Builds zarvo-lsp in Release mode and measures how long an editor waits for
# it on the example songs (see lsp.py: --rounds N). Prints the table of
# RESULTS.md's section on the language server.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZARVO_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target zarvo-lsp >/dev/null
exec python3 bench/lsp.py build-bench/zarvo-lsp "$@"
