#!/usr/bin/env python3
"""Compiles the benchmark songs with zarvo and with abc2midi, side by side.

    compare.py --zarvo PATH [--runs N] [--sizes 8x1000,16x10000]
               [--keep DIR] [--baseline DIR] [--strace] [--zarvo-only]

For every size PxN (P parts of N notes and rests, see make_song.py) the same
music is written as MML and as ABC. Each round runs zarvo /F1, abc2midi and
zarvo /F0, one after the other, so that both programs see the same state of
the machine; the table shows the medians over the rounds of wall time and CPU
time (user + system, from the rusage of each run), the peak resident memory
that /usr/bin/time -v reports for one more run, and the ratio zarvo /F1 :
abc2midi. The timed runs start the programs directly, so that the start of
/usr/bin/time is not counted. midicsv then checks that zarvo's files and
abc2midi's hold the same notes (onset, key and length on a grid of 1/48
quarter; abc2midi strikes its notes one tick late).

--keep copies every MIDI file that zarvo wrote into DIR; --baseline compares
them byte for byte with the files kept there earlier. --strace counts the
system calls of one more run of each program (strace -f -c).
"""
import argparse
import collections
import datetime
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SIZES = "8x1000,8x10000,8x30000,8x100000,16x10000,32x10000"
ABC_MAX_VOICES = 30  # abc2midi 4.84 gives up on more


class Run:
    def __init__(self, wall, cpu, peak_kib, status):
        self.wall, self.cpu, self.peak_kib, self.status = wall, cpu, peak_kib, status


def timed(command, cwd, env):
    """Runs command directly: wall time measured here around the start and
    the end of the process, CPU time (user + system) and the peak resident
    set from its rusage, which is where /usr/bin/time -v takes them too."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = 0  # reaped above; Popen must not wait again
    return Run(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss,
               os.waitstatus_to_exitcode(status))


def time_v(command, cwd, env):
    """Peak resident set and exit status as /usr/bin/time -v reports them."""
    report = os.path.join(cwd, "time.txt")
    subprocess.run(["/usr/bin/time", "-v", "-o", report] + command, cwd=cwd, env=env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    peak = 0
    with open(report, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("Maximum resident set size (kbytes):"):
                peak = int(line.split(":")[1])
    return peak


def syscalls(command, cwd, env):
    report = os.path.join(cwd, "strace.txt")
    subprocess.run(["strace", "-f", "-c", "-o", report] + command, cwd=cwd, env=env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    with open(report, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if fields and fields[-1] == "total":
                return int(fields[3])
    return None


def notes(midi_path):
    """{track: sorted [(onset, key, length)]} on a grid of 1/48 quarter, or
    None when midicsv cannot read the file."""
    result = subprocess.run(["midicsv", midi_path], capture_output=True, check=False)
    if result.returncode != 0:
        return None
    division = 48
    sounding = collections.defaultdict(collections.deque)
    found = collections.defaultdict(list)
    for raw in result.stdout.decode("latin-1").splitlines():
        fields = [f.strip() for f in raw.split(",")]
        if len(fields) < 3:
            continue
        if fields[2] == "Header":
            division = int(fields[5])
            continue
        if fields[2] not in ("Note_on_c", "Note_off_c"):
            continue
        track, tick = int(fields[0]), int(fields[1])
        channel, key, velocity = int(fields[3]), int(fields[4]), int(fields[5])
        grid = round(tick * 48 / division)
        if fields[2] == "Note_on_c" and velocity > 0:
            sounding[(track, channel, key)].append(grid)
        elif sounding[(track, channel, key)]:
            onset = sounding[(track, channel, key)].popleft()
            found[track].append((onset, key, grid - onset))
    return {track: sorted(events) for track, events in found.items()}


def same_notes(zarvo_file, abc_file, format_number):
    ours, theirs = notes(zarvo_file), notes(abc_file)
    if theirs is None:
        return "abc2midi's file unreadable"
    if ours is None:
        return "zarvo's file unreadable"
    if format_number == 0:
        if len(ours) > 1:
            return "zarvo wrote %d tracks" % len(ours)
        merged = sorted(n for events in theirs.values() for n in events)
        return "same" if merged == sorted(n for events in ours.values() for n in events) else "DIFFER"
    # Both put their part tracks after a first track without notes.
    a = [ours[t] for t in sorted(ours)]
    b = [theirs[t] for t in sorted(theirs)]
    return "same" if a == b else "DIFFER"


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--zarvo", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default=DEFAULT_SIZES)
    parser.add_argument("--keep")
    parser.add_argument("--baseline")
    parser.add_argument("--strace", action="store_true")
    parser.add_argument("--zarvo-only", action="store_true", help="skip abc2midi")
    args = parser.parse_args()
    zarvo = os.path.abspath(args.zarvo)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    work = tempfile.mkdtemp(prefix="zarvo-bench-")
    env = dict(os.environ, TMP=work, TEMP=work)
    rows = []
    failures = 0
    try:
        for size in args.sizes.split(","):
            parts, count = (int(x) for x in size.split("x"))
            mml, abc = os.path.join(work, "song.mml"), os.path.join(work, "song.abc")
            subprocess.run([sys.executable, os.path.join(HERE, "make_song.py"), str(parts),
                            str(count), mml, abc], check=True)
            use_abc = not args.zarvo_only and parts <= ABC_MAX_VOICES
            runs = {"F1": [], "F0": [], "abc": []}
            commands = {
                "F1": [zarvo, "/F1", "song.mml", "out1.mid"],
                "F0": [zarvo, "/F0", "song.mml", "out0.mid"],
                "abc": ["abc2midi", "song.abc", "-o", "abc.mid", "-silent"],
            }
            for _ in range(args.runs):
                for kind in ("F1", "abc", "F0"):
                    if kind != "abc" or use_abc:
                        runs[kind].append(timed(commands[kind], work, env))
            peaks = {kind: time_v(commands[kind], work, env) for kind in runs if runs[kind]}
            row = {"size": "%d × %s" % (parts, format(count, ",")), "runs": runs, "peaks": peaks}
            for kind in ("F1", "F0"):
                status = runs[kind][-1].status
                if status != 0:
                    row["note"] = "zarvo %s exit status %d" % (kind, status)
                    failures += 1
            if use_abc:
                row["abc_status"] = runs["abc"][-1].status
                row["check1"] = same_notes(os.path.join(work, "out1.mid"),
                                           os.path.join(work, "abc.mid"), 1)
                row["check0"] = same_notes(os.path.join(work, "out0.mid"),
                                           os.path.join(work, "abc.mid"), 0)
            name = "%dx%d" % (parts, count)
            identical = []
            for kind, out in (("F1", "out1.mid"), ("F0", "out0.mid")):
                kept = "%s-%s.mid" % (name, kind)
                if args.keep:
                    shutil.copyfile(os.path.join(work, out), os.path.join(args.keep, kept))
                if args.baseline:
                    same = filecmp.cmp(os.path.join(work, out), os.path.join(args.baseline, kept),
                                       shallow=False)
                    identical.append("%s %s" % (kind, "identical" if same else "CHANGED"))
                    failures += 0 if same else 1
            row["identical"] = ", ".join(identical)
            if args.strace:
                row["sys_F1"] = syscalls(commands["F1"], work, env)
                row["sys_F0"] = syscalls(commands["F0"], work, env)
                if use_abc:
                    row["sys_abc"] = syscalls(commands["abc"], work, env)
            rows.append(row)
            print_row(row, sys.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print_table(rows, args)
    return 1 if failures else 0


def figures(runs, peak_kib=None):
    """Medians of wall and CPU time; the peak from /usr/bin/time -v when given,
    else the median of the runs' own."""
    if not runs:
        return None
    peak = peak_kib if peak_kib else median([r.peak_kib for r in runs])
    return (median([r.wall for r in runs]), median([r.cpu for r in runs]), peak / 1024)


def print_row(row, out):
    parts = [row["size"]]
    for kind in ("F1", "F0", "abc"):
        f = figures(row["runs"][kind], row["peaks"].get(kind))
        if f:
            parts.append("%s %.3f s wall %.3f s cpu %.2f MiB" % ((kind,) + f))
    for key in ("check1", "check0", "identical", "note"):
        if row.get(key):
            parts.append("%s: %s" % (key, row[key]))
    print("  ".join(parts), file=out, flush=True)


def cell(value, unit=" s"):
    return "%.3f%s" % (value, unit)


def print_table(rows, args):
    print("Machine: %d cores (%s), %s; medians of %d paired runs." % (
        os.cpu_count() or 0, os.uname().machine, datetime.date.today().isoformat(), args.runs))
    print()
    header = ["workload", "zarvo /F1 wall", "/F1 CPU", "/F1 peak", "zarvo /F0 wall", "/F0 CPU",
              "/F0 peak", "abc2midi wall", "CPU", "peak", "ratio wall", "ratio CPU",
              "same notes (F1, F0)"]
    if args.strace:
        header += ["syscalls /F1", "/F0", "abc2midi"]
    if args.baseline:
        header += ["bytes vs. baseline"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        f1, f0, abc = (figures(row["runs"][k], row["peaks"].get(k)) for k in ("F1", "F0", "abc"))
        cells = [row["size"]]
        for f in (f1, f0):
            cells += [cell(f[0]), cell(f[1]), cell(f[2], " MiB")]
        if abc:
            cells += [cell(abc[0]), cell(abc[1]), cell(abc[2], " MiB"),
                      "%.2f" % (f1[0] / abc[0]), "%.2f" % (f1[1] / abc[1]) if abc[1] else "-"]
            check = "%s, %s" % (row["check1"], row["check0"])
            if row.get("abc_status"):
                check += " (abc2midi exit status %d)" % row["abc_status"]
            cells.append(check)
        else:
            cells += ["-"] * 6
        if args.strace:
            cells += [str(row.get(k, "-")) for k in ("sys_F1", "sys_F0", "sys_abc")]
        if args.baseline:
            cells.append(row["identical"])
        if row.get("note"):
            cells[0] += " (%s)" % row["note"]
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    sys.exit(main())
