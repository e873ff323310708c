#!/bin/sh
# Builds the playground and measures its weight and the time of a compile in
# Chromium (see bench/playground.mjs).
set -eu
cd "$(dirname "$0")/.."
./scripts/build_site.sh
if ! command -v chromium >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium
    else
        echo "install chromium first" >&2
        exit 1
    fi
fi
exec node bench/playground.mjs build-web "$@"
