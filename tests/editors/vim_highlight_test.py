#!/usr/bin/env python3
"""Vim's highlighting of MML, checked headless: Vim opens each song with the
files of editors/vim on its runtime path (the filetype found from the name
alone), and the syntax group at each chosen place is compared with the one
expected; the filetype plugin's errorformat reads the compiler's reports.

    python3 tests/editors/vim_highlight_test.py VIM REPOSITORY"""
import os
import subprocess
import sys
import tempfile

# A song of our own for what the examples do not hold: labels, jumps, an
# inline comment, a text, an import and an extended command with hex.
FIXTURE = """C: labels and texts;
A: Top;
I: Title,"Night; and day";
P: o4 c8 ::a comment:: d+4. @V90 \\T2 *Con(x0B,100) 'riff(e) M12 r4;
J: 2, top;
N:drums.mml;
"""

# (song, the line's number, text in the line, where in that text, group)
CASES = [
    ("band.mml", 1, "C: band.mml", 0, "mmlComment"),
    ("band.mml", 14, "P Set-up:", 0, "mmlStatement"),
    ("band.mml", 14, "P Set-up:", 8, "mmlStatement"),
    ("band.mml", 15, "T112", 0, "mmlCommand"),
    ("band.mml", 15, "T112", 1, "mmlNumber"),
    ("band.mml", 15, "@66", 0, "mmlPrefixed"),
    ("band.mml", 15, "@66", 1, "mmlNumber"),
    ("band.mml", 15, "@P72", 1, "mmlPrefixed"),
    ("band.mml", 15, " ,", 1, "mmlSign"),
    ("band.mml", 18, "\\T10", 1, "mmlPrefixed"),
    ("band.mml", 28, "r1", 0, "mmlRest"),
    ("band.mml", 28, "r1", 1, "mmlLength"),
    ("band.mml", 29, "\\(ceg)", 2, "mmlNote"),
    ("band.mml", 29, "\\(<a>ce)", 2, "mmlSign"),
    ("macro_song.mml", 12, "N:macro", 0, "mmlStatement"),
    ("macro_song.mml", 16, "arp,", 0, "mmlMacroName"),
    ("macro_song.mml", 16, "o\\1", 1, "mmlArgument"),
    ("macro_song.mml", 29, "10,", 0, "mmlMacroNumber"),
    ("macro_song.mml", 29, "'arp(3", 1, "mmlMacroUse"),
    ("macro_song.mml", 35, "~f+", 1, "mmlNote"),
    ("macro_song.mml", 35, "~f+", 2, "mmlNote"),
    ("macro_song.mml", 43, "M10", 2, "mmlMacroUse"),
    ("macro_song.mml", 49, "\\(g b >d)2.", 9, "mmlLength"),
    ("piano.mml", 13, "Small", 0, "mmlOther"),
    ("piano.mml", 14, "R: Beat", 0, "mmlStatement"),
    ("piano.mml", 14, "4/4", 0, "mmlNumber"),
    ("piano.mml", 21, "*Hold(", 1, "mmlExtendedName"),
    ("piano.mml", 21, "*Hold(127)", 6, "mmlNumber"),
    ("piano.mml", 21, "[ o5", 0, "mmlSign"),
    ("piano.mml", 21, "e.", 1, "mmlLength"),
    ("evening.mml", 19, "\\WR(", 2, "mmlPrefixed"),
    ("evening.mml", 19, "xE0", 0, "mmlHex"),
    ("evening.mml", 19, "xE0", 2, "mmlHex"),
    ("evening.mml", 21, "X(50", 0, "mmlCommand"),
    ("evening.mml", 21, "\\(dfa)2", 5, "mmlSign"),
    ("evening.mml", 21, "\\(dfa)2", 6, "mmlLength"),
    ("fixture.mml", 2, "Top", 0, "mmlLabel"),
    ("fixture.mml", 3, "Night", 0, "mmlString"),
    ("fixture.mml", 3, "day\"", 3, "mmlString"),
    ("fixture.mml", 4, "::a comment::", 4, "mmlInlineComment"),
    ("fixture.mml", 4, "d+4.", 1, "mmlNote"),
    ("fixture.mml", 4, "d+4.", 2, "mmlLength"),
    ("fixture.mml", 4, "@V90", 1, "mmlPrefixed"),
    ("fixture.mml", 4, "x0B", 0, "mmlHex"),
    ("fixture.mml", 4, "'riff", 2, "mmlMacroUse"),
    ("fixture.mml", 4, "M12", 0, "mmlMacroUse"),
    ("fixture.mml", 5, "J: 2", 3, "mmlNumber"),
    ("fixture.mml", 5, "top", 0, "mmlJumpLabel"),
    ("fixture.mml", 6, "drums", 0, "mmlInclude"),
    # The extension in capitals, as DOS wrote it.
    ("FIXTURE.MML", 2, "Top", 0, "mmlLabel"),
]

SCRIPT = """set nocompatible
let &runtimepath = '{runtime},' . &runtimepath
filetype plugin on
syntax on
let out = []
for [s:file, s:line, s:column] in {places}
  " Edited again, the same file would be read anew: only a new one is.
  if expand('%:p') !=# s:file
    execute 'edit ' . fnameescape(s:file)
  endif
  call add(out, &filetype . ' ' . synIDattr(synID(s:line, s:column, 1), 'name'))
endfor
" The filetype plugin reads the compiler's reports in the GCC form.
call setqflist([], ' ', {{'efm': &l:errorformat,
      \ 'lines': ['x.mml:3:7: error: [E020] out of range', 'x.mml:4:2: warning: [W008] odd']}})
let s:reports = getqflist()
call add(out, join(map(s:reports, 'v:val.lnum . ":" . v:val.col . ":" . v:val.type . ":" . v:val.text'), ' | '))
call writefile(out, '{output}')
qall!
"""


def main():
    vim, root = sys.argv[1], os.path.abspath(sys.argv[2])
    # A Vim built without syntax highlighting (vim-tiny) has nothing to check.
    version = subprocess.run([vim, "--version"], capture_output=True, text=True, check=False)
    if "+syntax" not in version.stdout:
        print("%s has no syntax highlighting: skipped" % vim)
        return 77
    with tempfile.TemporaryDirectory() as work:
        fixtures = {}
        for name in ("fixture.mml", "FIXTURE.MML"):
            fixtures[name] = os.path.join(work, name)
            with open(fixtures[name], "w", encoding="utf-8") as f:
                f.write(FIXTURE)
        places = []
        for song, line, text, shift, _ in CASES:
            path = fixtures.get(song) or os.path.join(root, "examples", song)
            with open(path, encoding="utf-8") as f:
                content = f.read().split("\n")[line - 1]
            at = content.find(text)
            if at < 0:
                print("%s:%d: no %r in %r" % (song, line, text, content))
                return 1
            # Vim's columns are bytes from 1.
            column = len(content[:at + shift].encode("utf-8")) + 1
            places.append("['%s', %d, %d]" % (path, line, column))
        output = os.path.join(work, "groups.txt")
        script = os.path.join(work, "check.vim")
        with open(script, "w", encoding="utf-8") as f:
            f.write(SCRIPT.format(runtime=os.path.join(root, "editors", "vim"),
                                  places="[" + ", ".join(places) + "]", output=output))
        subprocess.run([vim, "-u", "NONE", "-i", "NONE", "-N", "-es", "-S", script],
                       stdin=subprocess.DEVNULL, timeout=120, check=False)
        with open(output, encoding="utf-8") as f:
            found = f.read().split("\n")
    failures = 0
    reports = "3:7:e:[E020] out of range | 4:2:w:[W008] odd"
    if found[len(CASES)] != reports:
        print("the quickfix list of two reports: %r, not %r" % (found[len(CASES)], reports))
        failures += 1
    for (song, line, text, shift, group), result in zip(CASES, found):
        if result != "mml " + group:
            print("%s:%d: %r at %d: expected mml %s, got %r" % (song, line, text, shift, group,
                                                                 result))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
