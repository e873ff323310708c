#!/usr/bin/env python3
"""The reports for editors (--message-format=json) on songs that make many of them.

    json_reports.py ZARVO [ZARVO ...] [--runs 5]

Each workload is compiled RUNS times by each build given, with
--message-format=json and with the console for people; the figures are the
medians of the CPU time (user + system) and the bytes written to the console.

- long line: one line of 1.2 MB (UTF-8 text of one, two, three and four bytes
  a character) followed by 1,100 numbers out of range, so the run stops at the
  thousand reports it shows.
- include: a song whose included file holds 4 MB of comment lines, then 1,100
  numbers out of range on its last line.

The CPU time is taken from the child's resource usage, so the load of other
jobs on the machine moves it less than the wall time; give the load average
with the figures.
"""
import os

import console_runs


def workloads(directory):
    long_line = os.path.join(directory, "long")
    os.makedirs(long_line)
    with open(os.path.join(long_line, "song.mml"), "w", encoding="utf-8") as f:
        f.write("P: ::" + "é𝄞ド" * 130000 + ":: " + "V300 " * 1100 + ";\n")
    include = os.path.join(directory, "include")
    os.makedirs(include)
    with open(os.path.join(include, "inc.mml"), "w", encoding="utf-8") as f:
        f.write("P: :: words that only make the file larger, line after line ::\n" * 64000)
        f.write("P: " + "V300 " * 1100 + ";\n")
    with open(os.path.join(include, "song.mml"), "w", encoding="utf-8") as f:
        f.write("N:inc.mml;\n")
    return [("long line", long_line), ("include", include)]


if __name__ == "__main__":
    console_runs.main(__doc__.splitlines()[0], workloads,
                      consoles=(("json", ["--message-format=json"]), ("people", [])))
