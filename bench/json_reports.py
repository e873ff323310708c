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
import argparse
import os
import resource
import statistics
import subprocess
import tempfile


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


def measure(zarvo, directory, json_format):
    args = [zarvo] + (["--message-format=json"] if json_format else []) + ["song.mml"]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    # Counted as it comes: the console of a build that copies the line into
    # every report runs to a gigabyte.
    size = 0
    with subprocess.Popen(args, cwd=directory, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL) as run:
        for chunk in iter(lambda: run.stdout.read(1 << 20), b""):
            size += len(chunk)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("zarvo", nargs="+")
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    builds = [os.path.abspath(zarvo) for zarvo in options.zarvo]
    print("load average: %.2f %.2f %.2f" % os.getloadavg())
    print("| build | workload | console | CPU | bytes |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as directory:
        for name, place in workloads(directory):
            for given, zarvo in zip(options.zarvo, builds):
                for json_format in (True, False):
                    figures = [measure(zarvo, place, json_format) for _ in range(options.runs)]
                    cpu = statistics.median(f[0] for f in figures)
                    size = statistics.median(f[1] for f in figures)
                    print("| %s | %s | %s | %.3f s | %s |" % (
                        given, name, "json" if json_format else "people", cpu, format(int(size), ",")))


if __name__ == "__main__":
    main()
