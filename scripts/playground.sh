#!/bin/sh
# Builds the playground (what is missing of it) and serves it on this machine
# only, at http://127.0.0.1:8024/ (another port: scripts/playground.sh PORT).
# The page needs nothing from the network once it is built.
set -eu
cd "$(dirname "$0")/.."
./scripts/build_site.sh
exec node web/serve.mjs build-web "${1:-8024}"
