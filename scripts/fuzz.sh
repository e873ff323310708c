#!/bin/sh
# Runs every libFuzzer target for SECONDS (default 60) and prints, per target,
# the executions, crashes and hangs:
#
#     ./scripts/fuzz.sh 600
#
# The targets are built with clang under ASan and UBSan in build-fuzz/. Their
# corpora grow in build-fuzz/corpus/, seeded from examples/ and the tests (and
# for the import the MIDI files compiled from them and a few built by hand);
# inputs that crash or hang are kept in build-fuzz/findings/. Exits 1 when a
# target found anything. The targets: the compiler on one MML source, the MIDI
# import on one file, the converter on one Tev text, the language server on
# one stream from a client, the event listing and piano roll on one MIDI file.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is needed (and libclang-rt-dev for libFuzzer)" >&2
    exit 1
fi
cmake -S . -B build-fuzz -DZARVO_FUZZ=ON -DZARVO_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build build-fuzz -j "$(nproc)" >build-fuzz/build.log 2>&1; then
    cat build-fuzz/build.log >&2
    exit 1
fi

targets="compiler import converter lsp listing"
# The language server is built only where its JSON library is.
[ -x build-fuzz/tests/fuzz/lsp_fuzzer ] || targets="compiler import converter listing"
# The compiler's runs cost far more than the others': it gets half of the
# processors, the import, the converter, the language server and the listing
# the rest.
cores=$(nproc)
jobs_compiler=$(( cores / 2 ))
jobs_import=$(( cores / 6 ))
jobs_lsp=$(( cores / 6 ))
jobs_listing=$(( cores / 12 ))
jobs_converter=$(( cores - jobs_compiler - jobs_import - jobs_lsp - jobs_listing ))
[ "$jobs_compiler" -ge 1 ] || jobs_compiler=1
[ "$jobs_import" -ge 1 ] || jobs_import=1
[ "$jobs_converter" -ge 1 ] || jobs_converter=1
[ "$jobs_lsp" -ge 1 ] || jobs_lsp=1
[ "$jobs_listing" -ge 1 ] || jobs_listing=1
dict_compiler=mml.dict
dict_import=midi.dict
dict_converter=mml.dict
dict_lsp=lsp.dict
dict_listing=midi.dict
# A few kilobytes of MML can ask for millions of notes, which take seconds
# under the sanitizers: only a run beyond a minute counts as a hang there. An
# import's work is bounded by its file, so ten seconds mean a loop.
timeout_compiler=60
timeout_import=10
timeout_converter=60
timeout_lsp=10
timeout_listing=10
# A session carries a whole song and the questions about it.
max_len_compiler=8192
max_len_import=8192
max_len_converter=8192
max_len_lsp=65536
max_len_listing=8192

# The import's seeds include the files the compiler (built here) writes.
python3 tests/fuzz/seed_corpus.py build-fuzz/seeds build-fuzz/zarvo
mkdir -p build-fuzz/findings
# The compiler's work files and outputs go to a private directory, on a file
# system in memory where there is one (their commits cost nothing there).
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/zarvo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# Absolute paths: the compiler's target works in its own directory.
top=$(pwd)
for target in $targets; do
    mkdir -p "build-fuzz/corpus/$target"
    eval jobs=\$jobs_$target
    eval dict=\$dict_$target
    eval timeout=\$timeout_$target
    eval max_len=\$max_len_$target
    TMPDIR="$work" "$top/build-fuzz/tests/fuzz/${target}_fuzzer" \
        -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len="$max_len" \
        -dict="$top/tests/fuzz/$dict" -artifact_prefix="$top/build-fuzz/findings/$target-" \
        "$top/build-fuzz/corpus/$target" "$top/build-fuzz/seeds/$target" \
        >"build-fuzz/fuzz-$target.log" 2>&1 &
done
wait

found=0
printf '%-10s %12s %8s %6s\n' target executions crashes hangs
for target in $targets; do
    # The last progress line of fork mode: "#N: ... oom/timeout/crash: a/b/c ..."
    line=$(grep '^#[0-9]*: ' "build-fuzz/fuzz-$target.log" | tail -n 1)
    runs=$(echo "$line" | sed -n 's/^#\([0-9]*\):.*/\1/p')
    counts=$(echo "$line" | sed -n 's/.*oom\/timeout\/crash: \([0-9]*\)\/\([0-9]*\)\/\([0-9]*\).*/\1 \2 \3/p')
    set -- ${counts:-0 0 0}
    crashes=$(( $1 + $3 ))
    hangs=$2
    printf '%-10s %12s %8s %6s\n' "$target" "${runs:-0}" "$crashes" "$hangs"
    [ $crashes -eq 0 ] && [ $hangs -eq 0 ] || found=1
done
[ $found -eq 0 ] || echo "findings: build-fuzz/findings/ (logs: build-fuzz/fuzz-*.log)"
exit $found
