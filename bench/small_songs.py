#!/usr/bin/env python3
"""Small songs, one process each, as musicians compile them: zarvo beside abc2midi.

    small_songs.py --zarvo PATH [--songs 300] [--rounds 5] [--jobs 15]
                   [--noop-runs 500] [--loop-runs 100] [--trial 10000]

1. The songs: SONGS songs of real size (1 to 8 parts, 50 to 1,000 elements per
   part, with chords, ties, triplets and repeats; make_song.py --rich), each
   written as MML and as ABC. Every song is compiled once by both programs and
   midicsv compares the notes (onset, key and length on a grid of 1/48
   quarter, within 2/48: abc2midi strikes the notes of a chord one after the
   other).
2. The batch: all songs compiled one process per song, by zarvo and by
   abc2midi, sequentially and JOBS at a time; ROUNDS rounds in alternating
   order; wall time of the whole batch and CPU time (user + system, summed
   over the processes), medians of the rounds.
3. A one-note song beside a static program that does nothing (built here with
   cc -static): ROUNDS rounds of NOOP-RUNS runs of each in turn; medians of
   the rounds' time and page faults per run (the faults, unlike the times,
   do not grow with the machine's load).
4. JOBS songs compiled LOOP-RUNS times each, JOBS at a time, all in one
   directory (TMP, TEMP and TMPDIR unset, as under make -j or xargs -P),
   beside the same runs each song in a directory of its own; ROUNDS rounds,
   medians of the wall time until the last run ends.
5. The trial: TRIAL runs spread over JOBS songs in one directory, JOBS at a
   time; every run must end with status 0, and the directory must hold
   nothing but the songs and their MIDI files afterwards.

The processes are started by spawn_batch.c (built here), so that a start
costs what it costs make or a shell, not what it costs Python.
"""
import argparse
import datetime
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import compare  # noqa: E402
from make_song import Lcg  # noqa: E402

NOOP_SOURCE = "int main(void) { return 0; }\n"


def run_timed(command, cwd, env):
    return compare.timed(command, cwd, env)


class Spawner:
    """spawn_batch, built once into the work directory."""

    def __init__(self, work):
        self.program = os.path.join(work, "spawn_batch")
        subprocess.run(["cc", "-O2", "-o", self.program, os.path.join(HERE, "spawn_batch.c")],
                       check=True)

    def run(self, jobs, commands, env):
        """(wall, cpu, failed) of the commands, each (directory, [words]); their
        page faults in self.faults."""
        text = "".join("\t".join([d] + words) + "\n" for d, words in commands)
        out = subprocess.run([self.program, str(jobs)], input=text.encode(), env=env,
                             capture_output=True, check=True).stdout.split()
        self.faults = int(out[3])
        return float(out[0]), float(out[1]), int(out[2])


def zarvo_command(zarvo, name):
    return [zarvo, name + ".mml", name + ".mid"]


def abc_command(name):
    return ["abc2midi", name + ".abc", "-o", name + "-abc.mid", "-silent"]


def close_notes(ours, theirs, tolerance=2):
    """The same notes in the same tracks on both sides (both put the parts
    after a first track without notes), onsets and ends within tolerance."""
    if ours is None or theirs is None or len(ours) != len(theirs):
        return False
    for mine, other in zip((ours[t] for t in sorted(ours)), (theirs[t] for t in sorted(theirs))):
        if len(mine) != len(other):
            return False
        for (onset1, key1, length1), (onset2, key2, length2) in zip(mine, other):
            if key1 != key2 or abs(onset1 - onset2) > tolerance or \
                    abs(onset1 + length1 - onset2 - length2) > tolerance:
                return False
    return True


def make_songs(count, directory):
    rng = Lcg(20270103)
    songs = []
    for i in range(count):
        parts = 1 + rng.below(8)
        notes = 50 + rng.below(951)
        name = "song%03d" % i
        subprocess.run([sys.executable, os.path.join(HERE, "make_song.py"), str(parts),
                        str(notes), os.path.join(directory, name + ".mml"),
                        os.path.join(directory, name + ".abc"), str(i + 1), "--rich"], check=True)
        songs.append((name, parts, notes))
    return songs


def load_average():
    try:
        return "%.1f, %.1f, %.1f" % os.getloadavg()
    except OSError:
        return "unknown"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--zarvo", required=True)
    parser.add_argument("--songs", type=int, default=300)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=15)
    parser.add_argument("--noop-runs", type=int, default=500)
    parser.add_argument("--loop-runs", type=int, default=100)
    parser.add_argument("--trial", type=int, default=10000)
    args = parser.parse_args()
    zarvo = os.path.abspath(args.zarvo)
    work = tempfile.mkdtemp(prefix="zarvo-small-")
    env = dict(os.environ, TMP=work, TEMP=work)
    # What make -j or xargs -P gives: no work directory named, so each run
    # uses the directory it runs in.
    bare = {k: v for k, v in os.environ.items() if k not in ("TMP", "TEMP", "TMPDIR")}
    failures = 0
    loads = [load_average()]
    try:
        songs = make_songs(args.songs, work)
        agree = 0
        for name, _, _ in songs:
            z = run_timed(zarvo_command(zarvo, name), work, env)
            a = run_timed(abc_command(name), work, env)
            failures += z.status != 0
            if a.status == 0 and close_notes(compare.notes(os.path.join(work, name + ".mid")),
                                             compare.notes(os.path.join(work, name + "-abc.mid"))):
                agree += 1
        print("Songs: %d (1 to 8 parts, 50 to 1,000 elements each, %d to %d bytes of MML); "
              "zarvo and abc2midi give the same notes for %d of them." % (
                  len(songs), min(os.path.getsize(os.path.join(work, n + ".mml")) for n, _, _ in songs),
                  max(os.path.getsize(os.path.join(work, n + ".mml")) for n, _, _ in songs), agree))
        print()

        spawner = Spawner(work)
        abc2midi = shutil.which("abc2midi")
        rows = []
        for jobs in (1, args.jobs):
            figures = {"zarvo": [], "abc2midi": []}
            for r in range(args.rounds):
                order = ("zarvo", "abc2midi") if r % 2 == 0 else ("abc2midi", "zarvo")
                for tool in order:
                    commands = [(work, zarvo_command(zarvo, n) if tool == "zarvo" else
                                 [abc2midi] + abc_command(n)[1:]) for n, _, _ in songs]
                    wall, cpu, failed = spawner.run(jobs, commands, env)
                    figures[tool].append((wall, cpu))
                    if tool == "zarvo":
                        failures += failed
            rows.append((jobs, figures))
        loads.append(load_average())
        print("| batch of %d songs | zarvo wall | zarvo CPU | abc2midi wall | abc2midi CPU | "
              "ratio wall | ratio CPU |" % len(songs))
        print("|---|---|---|---|---|---|---|")
        for jobs, figures in rows:
            zw = statistics.median(w for w, _ in figures["zarvo"])
            zc = statistics.median(c for _, c in figures["zarvo"])
            aw = statistics.median(w for w, _ in figures["abc2midi"])
            ac = statistics.median(c for _, c in figures["abc2midi"])
            print("| %s | %.3f s | %.3f s | %.3f s | %.3f s | %.2f | %.2f |" % (
                "sequential" if jobs == 1 else "%d at a time" % jobs, zw, zc, aw, ac, zw / aw,
                zc / ac))
        print()

        noop_c = os.path.join(work, "noop.c")
        noop = os.path.join(work, "noop")
        with open(noop_c, "w", encoding="ascii") as f:
            f.write(NOOP_SOURCE)
        subprocess.run(["cc", "-O2", "-static", "-o", noop, noop_c], check=True)
        with open(os.path.join(work, "one.mml"), "w", encoding="ascii") as f:
            f.write("P1: c;\n")
        one, nothing = [], []
        one_faults, nothing_faults = [], []
        for _ in range(args.rounds):
            wall, cpu, failed = spawner.run(1, [(work, zarvo_command(zarvo, "one"))] *
                                            args.noop_runs, env)
            one.append((wall / args.noop_runs, cpu / args.noop_runs))
            one_faults.append(spawner.faults / args.noop_runs)
            failures += failed
            wall, cpu, _ = spawner.run(1, [(work, [noop])] * args.noop_runs, env)
            nothing.append((wall / args.noop_runs, cpu / args.noop_runs))
            nothing_faults.append(spawner.faults / args.noop_runs)
        ow, oc = statistics.median(w for w, _ in one), statistics.median(c for _, c in one)
        nw, nc = statistics.median(w for w, _ in nothing), statistics.median(c for _, c in nothing)
        print("| one run | wall | CPU |")
        print("|---|---|---|")
        print("| zarvo, one-note song | %.2f ms | %.2f ms |" % (ow * 1000, oc * 1000))
        print("| static program that does nothing | %.2f ms | %.2f ms |" % (nw * 1000, nc * 1000))
        print("| ratio | %.2f | %.2f |" % (ow / nw, oc / nc if nc else float("nan")))
        print()
        # Unlike the times, these do not grow with the machine's load.
        print("Page faults per run: zarvo %.0f, the program that does nothing %.0f." % (
            statistics.median(one_faults), statistics.median(nothing_faults)))
        print()

        # The loops compile one of the songs of median size.
        middle = sorted(songs, key=lambda s: s[1] * s[2])[len(songs) // 2][0]
        shared = os.path.join(work, "shared")
        os.mkdir(shared)
        own = []
        for i in range(args.jobs):
            shutil.copyfile(os.path.join(work, middle + ".mml"),
                            os.path.join(shared, "loop%02d.mml" % i))
            directory = os.path.join(work, "own%02d" % i)
            os.mkdir(directory)
            shutil.copyfile(os.path.join(work, middle + ".mml"),
                            os.path.join(directory, "loop%02d.mml" % i))
            own.append((directory, "loop%02d" % i))
        together = [(shared, "loop%02d" % i) for i in range(args.jobs)]

        def runs_of(places, count):
            return [(places[i % len(places)][0], zarvo_command(zarvo, places[i % len(places)][1]))
                    for i in range(count)]

        same_dir, own_dirs = [], []
        for r in range(args.rounds):
            for kind in (("same", "own") if r % 2 == 0 else ("own", "same")):
                wall, _, failed = spawner.run(args.jobs, runs_of(
                    together if kind == "same" else own, args.jobs * args.loop_runs), bare)
                (same_dir if kind == "same" else own_dirs).append(wall)
                failures += failed
        sw, dw = statistics.median(same_dir), statistics.median(own_dirs)
        print("| %d songs × %d runs, %d at a time (each %s, %d parts of %d) | wall |" % (
            args.jobs, args.loop_runs, args.jobs, middle,
            *[(p, n) for s, p, n in songs if s == middle][0]))
        print("|---|---|")
        print("| in one directory | %.3f s |" % sw)
        print("| each in a directory of its own | %.3f s |" % dw)
        print("| ratio | %.2f |" % (sw / dw))
        print()

        _, _, failed = spawner.run(args.jobs, runs_of(together, args.trial), bare)
        failures += failed
        left = sorted(set(os.listdir(shared)) -
                      {"loop%02d.%s" % (i, e) for i in range(args.jobs) for e in ("mml", "mid")})
        failures += len(left)
        print("Trial: %d runs of %d songs, %d at a time, in one directory: %d failed; left beside "
              "the songs: %s." % (args.trial, args.jobs, args.jobs, failed,
                                  ", ".join(left) if left else "nothing"))
        loads.append(load_average())
        print()
        print("Machine: %d cores, %s, %s; load average (1, 5, 15 min) at the start, after the "
              "batches and at the end: %s. Date: %s." % (
                  os.cpu_count() or 0, platform.machine(), platform.platform(terse=True),
                  "; ".join(loads), datetime.date.today().isoformat()))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
