#!/bin/sh
# Builds the Debian package from a copy of the source tree, checks it with
# lintian, unpacks it into a temporary root and uses the programs installed
# there: an example song of the package compiled and read back by midicsv,
# the Tev example converted and compiled, the converter's reference found,
# the completion and the Vim files at work.
#
#   check_package.sh SOURCE_DIR [--with-tests] [BUILD_LOG]
#
# The output of dpkg-buildpackage goes to BUILD_LOG (else a temporary file);
# its end is shown when the build fails.
# Without --with-tests the package is built with DEB_BUILD_OPTIONS=nocheck
# (the tests of the tree run beside it anyway); with it, the package's build
# runs every test as dpkg-buildpackage -us -uc -b does. Exits with 77
# (skipped) where the packaging tools are missing.
set -eu

src=$(cd "$1" && pwd)
mode=${2:-}
log=${3:-}

skip() {
    echo "skipped: $*"
    exit 77
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

for tool in dpkg-buildpackage dpkg-parsechangelog dh lintian midicsv; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-package.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree=$work/zarvo-$version
mkdir "$tree"

# The files of the source, without build trees or anything git ignores.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$tree" -xf -
else
    tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$mode" = --with-tests ]; then
    options="parallel=$jobs"
else
    options="nocheck parallel=$jobs"
fi
[ -n "$log" ] || log=$work/build.log
if ! (cd "$tree" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc -b) >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    fail "dpkg-buildpackage -us -uc -b"
fi
arch=$(dpkg --print-architecture)
deb=$work/zarvo_${version}_$arch.deb
[ -f "$deb" ] || fail "no $deb"

# lintian: no error (its warnings are printed for the reader).
lintian --fail-on error "$work/zarvo_${version}_$arch.changes" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
grep '^[EW]:' "$work/lintian.log" || true

# The programs use the system's libraries, so that their updates reach them.
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the package does not depend on the C library"

# What the package holds.
root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/zarvo usr/bin/zarvoize \
    usr/share/man/man1/zarvo.1.gz usr/share/man/man1/zarvoize.1.gz \
    usr/share/doc/zarvo/copyright usr/share/doc/zarvo/ZARVOIZE.DOC \
    usr/share/doc/zarvo/README.md.gz usr/share/doc/zarvo/mml.md.gz \
    usr/share/doc/zarvo/examples/README.md usr/share/doc/zarvo/examples/band.mml \
    usr/share/doc/zarvo/examples/tev_song.mml \
    usr/share/bash-completion/completions/zarvo \
    usr/share/bash-completion/completions/zarvoize \
    usr/bin/zarvo-lsp usr/share/man/man1/zarvo-lsp.1.gz \
    usr/share/vim/vimfiles/syntax/mml.vim usr/share/vim/vimfiles/ftdetect/mml.vim \
    usr/share/vim/vimfiles/ftplugin/mml.vim \
    usr/share/zarvo/vscode/package.json usr/share/zarvo/vscode/extension.js \
    usr/share/zarvo/vscode/syntaxes/mml.tmLanguage.json; do
    [ -e "$root/$f" ] || fail "the package lacks /$f"
done
# Debian's machine-readable format, with the licence of the tree.
head -n 1 "$root/usr/share/doc/zarvo/copyright" | grep -q '^Format: .*/copyright-format/1.0/$' ||
    fail "copyright is not in the machine-readable format"
grep -q '^License: Expat$' "$root/usr/share/doc/zarvo/copyright" || fail "copyright names no licence"
grep -q 'Permission is hereby granted' "$root/usr/share/doc/zarvo/copyright" ||
    fail "copyright lacks the licence text"

# The installed programs at work, on the installed examples.
bin=$root/usr/bin
examples=$root/usr/share/doc/zarvo/examples
songs=$work/songs
mkdir "$songs"
cp "$examples/band.mml" "$examples/tev_song.mml" "$songs/"
out=$(cd "$songs" && "$bin/zarvo" band.mml 2>&1) || { echo "$out" >&2; fail "zarvo band.mml"; }
case $out in *"[Error"* | *"[Warning"*) echo "$out" >&2; fail "zarvo band.mml reported a problem" ;; esac
midicsv "$songs/band.MID" >"$work/band.csv" || fail "midicsv cannot read band.MID"
grep -q 'Note_on_c' "$work/band.csv" || fail "band.MID holds no notes"
out=$(cd "$songs" && "$bin/zarvoize" tev_song.mml converted.mml 2>&1) || { echo "$out" >&2; fail "zarvoize"; }
out=$(cd "$songs" && "$bin/zarvo" converted.mml 2>&1) || { echo "$out" >&2; fail "zarvo converted.mml"; }
midicsv "$songs/converted.MID" >/dev/null || fail "midicsv cannot read converted.MID"
"$bin/zarvoize" --help | grep -qxF "ZARVOIZE.DOC: $root/usr/share/doc/zarvo/ZARVOIZE.DOC" ||
    fail "zarvoize --help does not name the installed ZARVOIZE.DOC"
"$bin/zarvo" --version | grep -q 'MIT' || fail "zarvo --version names no licence"
[ "$("$bin/zarvo" --version | head -n 1)" = "zarvo $version" ] ||
    fail "zarvo --version is not the package's version $version"
# The installed language server answers a client from initialize to exit.
printf 'Content-Length: %s\r\n\r\n%s' 58 '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}' \
    44 '{"jsonrpc":"2.0","id":2,"method":"shutdown"}' 33 '{"jsonrpc":"2.0","method":"exit"}' \
    >"$work/session"
"$bin/zarvo-lsp" <"$work/session" >"$work/answers" || fail "zarvo-lsp did not end a session with status 0"
grep -q '"name":"zarvo-lsp"' "$work/answers" || fail "zarvo-lsp gave no answer to initialize"
# bash-completion loads a program's file when that program is first
# completed: each file, alone, completes its program's source names.
for program in zarvo zarvoize; do
    offered=$(cd "$songs" && bash --norc -c '. "$1" && COMP_WORDS=("$2" ba) && COMP_CWORD=1 &&
        "_$2" "$2" ba "$2" && printf "%s\n" "${COMPREPLY[@]}"' \
        sh "$root/usr/share/bash-completion/completions/$program" "$program") ||
        fail "the completion file $program fails"
    [ "$offered" = band.mml ] || fail "the completion of $program offers '$offered' for ba"
done

# Vim, given the package's folder as the system's one, takes an example song
# for MML and highlights it.
if vim --version 2>/dev/null | grep -q '+syntax'; then
    (cd "$songs" && vim -N -u NONE -i NONE -es --cmd "set rtp^=$root/usr/share/vim/vimfiles" \
        -c 'filetype plugin on' -c 'syntax on' -c 'edit band.mml' -c "redir! > $work/vim.txt" \
        -c 'echo &filetype . " " . get(b:, "current_syntax", "")' -c 'redir END' -c 'qa!') ||
        fail "vim with the package's files"
    [ "$(tr -d '\n' <"$work/vim.txt")" = "mml mml" ] ||
        fail "vim takes band.mml for '$(tr -d '\n' <"$work/vim.txt")', not MML"
else
    echo "vim with syntax is missing: the package's Vim files are not tried"
fi

if [ "$mode" = --with-tests ]; then
    passed=$(grep -m1 -E '^[0-9]+% tests passed' "$log") || fail "the package's build ran no tests"
    built="built with its tests ($passed)"
else
    built="built without its tests"
fi
echo "package zarvo_${version}_$arch.deb: $built, lintian without errors," \
    "installed into a temporary root, band.mml and the converted tev_song.mml compiled," \
    "zarvo-lsp answered a session"
