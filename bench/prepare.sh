# Sourced by the benchmark scripts, from the top of the tree, once they have
# put the Debian packages they miss into $need: installs those (as root, with
# apt-get; else says what to install and stops) and builds zarvo in Release
# mode into build-bench/. BUILD_JOBS limits the build's jobs.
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
