#!/usr/bin/env python3
"""Runs two zarvo builds on the same random sources and reports every source
on which they differ in exit status, console text or MIDI bytes:

    differential.py OLD_ZARVO NEW_ZARVO [SEED] [COUNT]

For changes that must not change behaviour (speed work): OLD is a build of
the commit before the change. The sources come from the fuzz generator of
tests/fuzz, half of them made long (hundreds of statements) so that the work
files, the event store and the output cross many page boundaries."""
import os
import random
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
    old, new = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 500
    differences = 0
    with tempfile.TemporaryDirectory() as work:
        for i in range(count):
            source, include = random_sources.random_source(rng)
            if i % 2:
                source = long_source(rng)
            with open(os.path.join(work, "s.mml"), "w", encoding="latin-1") as f:
                f.write(source)
            with open(os.path.join(work, "inc.mml"), "w", encoding="latin-1") as f:
                f.write(include)
            args = rng.sample(random_sources.OPTIONS, rng.randint(0, 3)) + ["s.mml"]
            a, b = run(old, work, args), run(new, work, args)
            if a != b and run(old, work, args) != a:
                continue  # random velocities are seeded from the clock
            if a != b:
                differences += 1
                what = [name for name, x, y in zip(("status", "stdout", "stderr", "midi"), a, b)
                        if x != y]
                print("DIFFER", what, args, repr(source[:300]))
    print("%d sources, %d differences" % (count, differences))
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
