#!/bin/sh
# Builds everything and runs every test. On a fresh Debian machine, run as
# root, it first installs what is missing. Each step writes its output to a
# log in build/logs/ and prints one line (what ran, how it ended, where the
# log is); the test runners' closing lines are printed as they stand, and a
# step that fails prints the end of its log and stops the script with
# status 1.
set -eu
cd "$(dirname "$0")/.."
logs=build/logs
mkdir -p "$logs"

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
    # The editors' files: Vim's highlighting (a Vim with syntax, not vim-tiny)
    # and the VS Code grammar, whose tokenizer comes from npm.
    vim --version 2>/dev/null | grep -q '+syntax' || need="$need vim"
    command -v npm >/dev/null 2>&1 || need="$need npm"
    # The playground's tests in a real browser (the CJK font for the Japanese
    # messages in its screenshot).
    command -v chromium >/dev/null 2>&1 || need="$need chromium"
    [ -f /usr/share/sounds/sf2/TimGM6mb.sf2 ] || need="$need timgm6mb-soundfont"
    [ -d /usr/share/fonts/opentype/ipafont-gothic ] || need="$need fonts-ipafont-gothic"
fi
# Likewise the Debian package, built, checked by lintian and tried out at the
# end: dpkg-buildpackage insists on build-essential as well.
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    command -v dpkg-buildpackage >/dev/null 2>&1 || need="$need dpkg-dev"
    command -v dh >/dev/null 2>&1 || need="$need debhelper"
    command -v lintian >/dev/null 2>&1 || need="$need lintian"
    dpkg -s build-essential >/dev/null 2>&1 || need="$need build-essential"
fi
if [ -n "$need" ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "installing:$need (log: $logs/install.log)"
        apt-get update -qq >"$logs/install.log" 2>&1 || true
        if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >>"$logs/install.log" 2>&1; then
            tail -n 30 "$logs/install.log"
            echo "install: FAILED, the whole log is $logs/install.log"
            exit 1
        fi
    else
        echo "missing:$need" >&2
        echo "install them first, for example: sudo apt-get install$need" >&2
        exit 1
    fi
fi

# The lines of a log from the one that starts with $2 to the end: the
# closing lines of a test runner.
closing() {
    awk -v start="$2" 'index($0, start) == 1 || found { found = 1; print }' "$1"
}

# Runs a step with its output in $logs/NAME.log; on failure prints the end of
# the log and stops.
step() {
    name=$1
    shift
    status=0
    "$@" >"$logs/$name.log" 2>&1 || status=$?
    [ "$status" != 0 ] || return 0
    echo "$name: FAILED (status $status); the end of $logs/$name.log:"
    tail -n 60 "$logs/$name.log" | sed 's/^/    /'
    exit 1
}

# The outputs of the tests ctest reports as failed, from its log, with the
# row of dots after each name cut short.
failedOutputs() {
    awk '/^ *[0-9]+\/[0-9]+ Test +#/ { show = ($0 ~ /\*\*\*/ && $0 !~ /\*\*\*Skipped/) }
         /^ *Start +[0-9]+:/ { show = 0 }
         show' "$1" | sed 's/ \.\.\.\.*/ .../' | head -n 400
}

jobs=$(nproc 2>/dev/null || echo 2)
# The VS Code extension's packages, as its lock file pins them, before the
# configuration looks for them.
if command -v npm >/dev/null 2>&1; then
    step vscode-packages sh -c 'cd editors/vscode && npm ci --no-audit --no-fund --loglevel=error'
else
    echo "npm missing: the VS Code grammar is not checked"
fi
step configure cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_TESTS=ON -DZARVO_WERROR=ON
step build cmake --build build -j "$jobs"
echo "build: ok, warnings as errors (logs: $logs/configure.log, $logs/build.log)"
command -v emcmake >/dev/null 2>&1 && command -v node >/dev/null 2>&1 ||
    echo "emscripten or node missing: the WebAssembly build is not compared with the native one"
if (cd build && ctest --output-on-failure --no-tests=error -j "$jobs") >"$logs/ctest.log" 2>&1; then
    echo "ctest: ok (log: $logs/ctest.log)"
    closing "$logs/ctest.log" "$(grep -m1 -oE '^[0-9]+% tests passed' "$logs/ctest.log")"
else
    echo "ctest: FAILED (log: $logs/ctest.log); the failed tests' output:"
    failedOutputs "$logs/ctest.log"
    summary=$(grep -m1 -oE '^[0-9]+% tests passed' "$logs/ctest.log" || true)
    if [ -n "$summary" ]; then
        closing "$logs/ctest.log" "$summary"
    else
        tail -n 40 "$logs/ctest.log"
    fi
    exit 1
fi

# The playground in Chromium, served on the loopback address: the page's
# compiler against the native build, the marks, the sound, the Tev mode, and
# that nothing is fetched from elsewhere. It leaves build/playground.png.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 &&
    command -v chromium >/dev/null 2>&1 && command -v emcmake >/dev/null 2>&1; then
    if [ -f build/wasm/zarvo.wasm ]; then
        step build-site ./scripts/build_site.sh build/wasm
    else
        step build-site ./scripts/build_site.sh
    fi
    echo "playground: built in build-web/ (log: $logs/build-site.log)"
    if ZARVO_NATIVE=build ZARVO_SITE=build-web ZARVO_SCREENSHOT=build/playground.png \
        node --test web/tests/playground.test.mjs web/tests/serve.test.mjs \
            web/tests/mml_language.test.mjs web/tests/midi_file.test.mjs \
            web/tests/message_locale.test.mjs >"$logs/playground.log" 2>&1; then
        echo "playground in Chromium: ok (log: $logs/playground.log, screenshot: build/playground.png)"
        closing "$logs/playground.log" "# tests"
    else
        echo "playground in Chromium: FAILED; the end of $logs/playground.log:"
        grep -E '^ *not ok|^# ' "$logs/playground.log" | sed 's/^/    /'
        tail -n 80 "$logs/playground.log" | sed 's/^/    /'
        exit 1
    fi
else
    echo "node, npm, chromium or emscripten missing: the playground is not tested in a browser"
fi

# Random sources through the compiler built with ASan and UBSan: a fixed seed
# and count, about a minute on two cores.
step configure-asan cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_SANITIZE=ON -DZARVO_WERROR=ON
step build-asan cmake --build build-asan -j "$jobs" --target zarvo
echo "sanitizer build: ok (log: $logs/build-asan.log)"
step random-sources python3 tests/fuzz/random_sources.py build-asan/zarvo 1 500
echo "random sources on the sanitizer build: $(tail -n 1 "$logs/random-sources.log") (log: $logs/random-sources.log)"

# The Debian package, built as dpkg-buildpackage -us -uc -b builds it (its
# build runs the tests once more), checked by lintian, unpacked into a
# temporary root, and an example song compiled by the program installed
# there.
status=0
sh tests/package/check_package.sh . --with-tests "$(pwd)/$logs/package-build.log" >"$logs/package.log" 2>&1 ||
    status=$?
case $status in
0) echo "$(tail -n 1 "$logs/package.log") (logs: $logs/package.log, $logs/package-build.log)" ;;
77) echo "package: $(tail -n 1 "$logs/package.log"), so the package is not built (log: $logs/package.log)" ;;
*)
    echo "package: FAILED (status $status); the end of $logs/package.log:"
    tail -n 60 "$logs/package.log" | sed 's/^/    /'
    exit 1
    ;;
esac
