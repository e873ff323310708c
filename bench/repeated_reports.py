#!/usr/bin/env python3
"""Songs whose repeats make the same reports again, pass after pass.

    repeated_reports.py ZARVO [ZARVO ...] [--runs 5]

A report made again at the place where it was already shown is not shown
again, but it is still made: a short repeat of faulty bytes played 32,767
times makes some sixteen million of them, and what each costs decides how
long such a song takes (the fuzz target meets these songs often). Each
workload is compiled RUNS times by each build given; the figures are the
medians of the CPU time (user + system) and of the bytes written to the
console, which must be the same for every build.

- missing numbers: `P1: |c(` + 500 letters + `)|32767;`, an error whose text
  takes no arguments for each letter of each pass.
- strange bytes: `P1: |c` + 500 bytes 0xA1 + `|32767;`, a warning whose text
  names the byte for each byte of each pass.

The CPU time is taken from the child's resource usage, so the load of other
jobs on the machine moves it less than the wall time; give the load average
with the figures.
"""
import os

import console_runs


def workloads(directory):
    songs = [
        ("missing numbers", b"P1: |c(" + b"x" * 500 + b")|32767;\n"),
        ("strange bytes", b"P1: |c" + b"\xa1" * 500 + b"|32767;\n"),
    ]
    places = []
    for index, (name, text) in enumerate(songs):
        place = os.path.join(directory, str(index))
        os.makedirs(place)
        with open(os.path.join(place, "song.mml"), "wb") as f:
            f.write(text)
        places.append((name, place))
    return places


if __name__ == "__main__":
    console_runs.main(__doc__.splitlines()[0], workloads, size_heading="console bytes")
