#!/usr/bin/env python3
"""Runs two zarvo builds on the same random sources and reports every source
on which they differ in exit status, console text or MIDI bytes:

    differential.py [--control-bytes] [--places-may-move] [--keep=DIR] OLD_ZARVO NEW_ZARVO [SEED] [COUNT]

For changes that must not change behaviour (speed work): OLD is a build of
the commit before the change. The sources come from the fuzz generator of
tests/fuzz, half of them made long (hundreds of statements) so that the work
files, the event store and the output cross many page boundaries.

For a change to where reports are placed, --places-may-move counts apart
the sources whose console differs only in where the excerpts' highlights
lie, or only in the headings and excerpts of its reports (a place moved to
another line, or onto the byte of another report, which is then shown
once); MIDI bytes and exit statuses must still be the same. --control-bytes
does that on sources whose blanks partly became tabs, vertical tabs, form
feeds and carriage returns, whose lines partly start with tabs and partly
join the line before, and comments over two lines come before some
statements (so that statements pass 1 carries out itself, comments and
definitions, are followed by others on their line). --keep
writes the source, include and command line of each difference into DIR."""
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz"))
import random_sources  # noqa: E402


def long_source(rng):
    parts = []
    for _ in range(rng.randint(20, 400)):
        source, _ = random_sources.random_source(rng)
        parts.append(source)
    return "\n".join(parts)


CONTROL_BYTES = ["\t", "\t", "\t", "\v", "\f", "\r", "\t\t"]
HIGHLIGHT = re.compile(rb"\x1b\[(45|0)m")
HEADING = re.compile(rb"^.*\(\d+\)$")


def reports_without_places(console):
    """The console without the heading and excerpt of each report, and with
    a report given again at once (it had its own place) left out."""
    kept = []
    in_place = False
    for line in HIGHLIGHT.sub(b"", console).split(b"\n"):
        if HEADING.match(line):
            in_place = True
            continue
        if in_place and not line.startswith((b"[Error ", b"[Warning ")):
            continue
        if in_place and kept and kept[-1] == line:
            in_place = False
            continue
        in_place = False
        kept.append(line)
    return [line for line in kept if line]


def with_control_bytes(rng, source):
    out = []
    for ch in source:
        if ch == " " and rng.random() < 0.5:
            out.append(rng.choice(CONTROL_BYTES))
        elif ch == "\n" and rng.random() < 0.3:
            out.append("\n\t")
        elif ch == "\n" and rng.random() < 0.2:
            out.append(" ")
        elif ch == "\n" and rng.random() < 0.1:
            out.append("\nC: a comment\nover lines; ")
        else:
            out.append(ch)
    return "".join(out)


def run(zarvo, work, args):
    midi = os.path.join(work, "s.MID")
    if os.path.exists(midi):
        os.remove(midi)
    try:
        r = subprocess.run([zarvo] + args, cwd=work, env={"TMP": work}, capture_output=True,
                           timeout=60)
    except subprocess.TimeoutExpired:
        return ("timeout",)
    data = None
    if os.path.exists(midi):
        with open(midi, "rb") as f:
            data = f.read()
    return (r.returncode, r.stdout, r.stderr, data)


def main():
    argv = sys.argv[1:]
    control_bytes = "--control-bytes" in argv
    places_may_move = control_bytes or "--places-may-move" in argv
    keep = next((a[len("--keep="):] for a in argv if a.startswith("--keep=")), None)
    argv = [a for a in argv
            if a not in ("--control-bytes", "--places-may-move") and not a.startswith("--keep=")]
    old, new = os.path.abspath(argv[0]), os.path.abspath(argv[1])
    rng = random.Random(int(argv[2]) if len(argv) > 2 else 1)
    count = int(argv[3]) if len(argv) > 3 else 500
    differences = 0
    moved = 0
    replaced = 0
    with tempfile.TemporaryDirectory() as work:
        for i in range(count):
            source, include = random_sources.random_source(rng)
            if i % 2:
                source = long_source(rng)
            if control_bytes:
                source = with_control_bytes(rng, source)
                include = with_control_bytes(rng, include)
            with open(os.path.join(work, "s.mml"), "w", encoding="latin-1") as f:
                f.write(source)
            with open(os.path.join(work, "inc.mml"), "w", encoding="latin-1") as f:
                f.write(include)
            args = rng.sample(random_sources.OPTIONS, rng.randint(0, 3)) + ["s.mml"]
            a, b = run(old, work, args), run(new, work, args)
            if a != b and run(old, work, args) != a:
                continue  # random velocities are seeded from the clock
            if places_may_move and a != b and len(a) == len(b) == 4:
                unmarked = (a[0], HIGHLIGHT.sub(b"", a[1]), a[2], a[3])
                if unmarked == (b[0], HIGHLIGHT.sub(b"", b[1]), b[2], b[3]):
                    moved += 1
                    continue
                if (a[0], reports_without_places(a[1]), a[2], a[3]) == (
                        b[0], reports_without_places(b[1]), b[2], b[3]):
                    replaced += 1
                    continue
            if a != b:
                differences += 1
                what = [name for name, x, y in zip(("status", "stdout", "stderr", "midi"), a, b)
                        if x != y]
                print("DIFFER", what, args, repr(source[:300]))
                if keep:
                    case = os.path.join(keep, "difference%d" % i)
                    os.makedirs(case, exist_ok=True)
                    for name, text in (("s.mml", source), ("inc.mml", include),
                                       ("args", " ".join(args))):
                        with open(os.path.join(case, name), "w", encoding="latin-1") as f:
                            f.write(text)
    if places_may_move:
        print("%d sources whose highlights moved, %d whose reports moved" % (moved, replaced))
    print("%d sources, %d differences" % (count, differences))
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
