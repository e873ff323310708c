#!/usr/bin/env python3
"""The WebAssembly build against the native one, byte for byte:

    python3 tests/wasm/compare_with_native.py NATIVE_DIR WASM_DIR [SEED COUNT]

NATIVE_DIR holds the programs zarvo and zarvoize, WASM_DIR their WebAssembly
build (zarvo.mjs, zarvo.wasm, ...). Every example song is compiled (the Tev
songs also with /Y1, and converted by zarvoize), and COUNT random sources of
the fuzz script's SEED; each run goes through both builds, under Node with the
page's own runner for the WebAssembly one, in a directory of the same name
with the same environment. The exit status, standard output and error, and
every file the run leaves in its directory (the MIDI file, the converted text)
must be the same bytes; each MIDI file is also read back by midicsv."""
import base64
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "fuzz"))
from random_sources import check_smf, random_cases  # noqa: E402


def example_cases():
    examples = os.path.join(ROOT, "examples")
    files = {}
    for name in sorted(os.listdir(examples)):
        with open(os.path.join(examples, name), "rb") as f:
            files[name] = f.read()
    songs = [name for name in files if name.endswith(".mml")]
    for name in songs:
        yield "zarvo", [name], files
        if name.startswith("tev_"):
            yield "zarvo", ["/Y1", name], files
            yield "zarvoize", [name, "converted.mml"], files


def random_source_cases(seed, count):
    for source, include, args in random_cases(seed, count):
        files = {"s.mml": source.encode("latin-1"), "inc.mml": include.encode("latin-1")}
        yield "zarvo", args, files


def run_native(program, case):
    os.makedirs(case["cwd"])
    for name, content in case["files"].items():
        with open(os.path.join(case["cwd"], name), "wb") as f:
            f.write(base64.b64decode(content))
    r = subprocess.run([program] + case["args"], cwd=case["cwd"], env=case["env"],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    left = {}
    for name in os.listdir(case["cwd"]):
        path = os.path.join(case["cwd"], name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                left[name] = base64.b64encode(f.read()).decode()
    return {"status": r.returncode, "stdout": base64.b64encode(r.stdout).decode(),
            "stderr": base64.b64encode(r.stderr).decode(), "files": left}


def midi_problem(path):
    """None when the MIDI file is strictly valid and midicsv reads it."""
    with open(path, "rb") as f:
        try:
            problem = check_smf(f.read())
        except IndexError:
            problem = "truncated"
    if problem is None and subprocess.run(["midicsv", path, os.devnull]).returncode != 0:
        problem = "midicsv cannot read it"
    return problem


def differences(native, wasm, cwd):
    if "error" in wasm:
        return ["the WebAssembly run failed: " + wasm["error"]]
    found = []
    for name in native["files"]:
        if name.lower().endswith(".mid"):
            problem = midi_problem(os.path.join(cwd, name))
            if problem:
                found.append("MIDI file %s: %s" % (name, problem))
    for key in ("status", "stdout", "stderr"):
        if native[key] != wasm[key]:
            shown = (native[key], wasm[key]) if key == "status" else (
                base64.b64decode(native[key])[-300:], base64.b64decode(wasm[key])[-300:])
            found.append("%s: native %r, wasm %r" % ((key,) + shown))
    for name in sorted(set(native["files"]) | set(wasm["files"])):
        if native["files"].get(name) != wasm["files"].get(name):
            found.append("file %s differs (%s)" % (name, "missing on one side"
                         if name not in native["files"] or name not in wasm["files"] else "bytes"))
    return found


def main():
    native_dir, wasm_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 500
    with tempfile.TemporaryDirectory() as work:
        cases = []
        for number, (program, args, files) in enumerate(
                list(example_cases()) + list(random_source_cases(seed, count))):
            cwd = os.path.join(work, "run%d" % number)
            cases.append({"program": program, "args": args, "cwd": cwd, "env": {"TMP": cwd},
                          "files": {n: base64.b64encode(c).decode() for n, c in files.items()}})
        cases_file = os.path.join(work, "cases.json")
        results_file = os.path.join(work, "results.json")
        with open(cases_file, "w") as f:
            json.dump(cases, f)
        subprocess.run(["node", os.path.join(HERE, "run_cases.mjs"), wasm_dir, cases_file,
                        results_file], check=True)
        with open(results_file) as f:
            results = json.load(f)
        failed = 0
        for case, wasm in zip(cases, results):
            native = run_native(os.path.join(native_dir, case["program"]), case)
            found = differences(native, wasm, case["cwd"])
            if found:
                failed += 1
                print("DIFFERENT:", case["program"], " ".join(case["args"]))
                for line in found:
                    print("   ", line)
        if len(results) != len(cases):
            print("the WebAssembly runner gave %d results for %d cases" % (len(results), len(cases)))
            failed += 1
        print("%d passed, %d failed" % (len(cases) - failed, failed))
        sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
