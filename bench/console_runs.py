"""Shared by the benchmarks of songs that make many reports: each workload is
compiled RUNS times by each build given, once for every console asked for, and
the medians of the CPU time (user + system, from the child's resource usage)
and of the bytes written to the console are printed as a table.
"""
import argparse
import os
import resource
import statistics
import subprocess
import tempfile


def measure(zarvo, directory, arguments):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    # Counted as it comes: a console that copies a long line into every
    # report runs to a gigabyte.
    size = 0
    with subprocess.Popen([zarvo] + arguments + ["song.mml"], cwd=directory,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as run:
        for chunk in iter(lambda: run.stdout.read(1 << 20), b""):
            size += len(chunk)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, size


def main(description, workloads, consoles=(("people", []),), size_heading="bytes"):
    """workloads(directory) gives (name, song directory) pairs; consoles are
    (label, arguments) pairs, shown in a column of their own when there are
    more than one."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("zarvo", nargs="+")
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    builds = [os.path.abspath(zarvo) for zarvo in options.zarvo]
    several = len(consoles) > 1
    print("load average: %.2f %.2f %.2f" % os.getloadavg())
    print("| build | workload |%s CPU | %s |" % (" console |" if several else "", size_heading))
    print("|---|---|%s---|---|" % ("---|" if several else ""))
    with tempfile.TemporaryDirectory() as directory:
        for name, place in workloads(directory):
            for given, zarvo in zip(options.zarvo, builds):
                for label, arguments in consoles:
                    figures = [measure(zarvo, place, arguments) for _ in range(options.runs)]
                    cpu = statistics.median(f[0] for f in figures)
                    size = statistics.median(f[1] for f in figures)
                    console = " %s |" % label if several else ""
                    print("| %s | %s |%s %.3f s | %s |" % (
                        given, name, console, cpu, format(int(size), ",")))
