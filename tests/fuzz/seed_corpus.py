#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, from examples/ and the tests:

    python3 tests/fuzz/seed_corpus.py OUTDIR

OUTDIR/compiler gets every example song and every MML text that a test
writes (a C++ string literal holding a ':' and a ';'), each behind the byte
that chooses the options (0: none); OUTDIR/converter gets the Tev example and
the texts of the converter's tests."""
import hashlib
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"n": b"\n", "t": b"\t", "r": b"\r", '"': b'"', "\\": b"\\", "'": b"'", "?": b"?"}


def decode(text):
    """The bytes of a C++ string literal's body (UTF-8 source text)."""
    out = bytearray()
    i = 0
    raw = text.encode("utf-8")
    while i < len(raw):
        c = raw[i:i + 1]
        if c != b"\\" or i + 1 == len(raw):
            out += c
            i += 1
            continue
        e = chr(raw[i + 1])
        if e == "x":
            digits = re.match(rb"[0-9A-Fa-f]+", raw[i + 2:])
            out.append(int(digits.group(0), 16) & 0xFF if digits else 0)
            i += 2 + (len(digits.group(0)) if digits else 0)
        elif e in "01234567":
            digits = re.match(rb"[0-7]{1,3}", raw[i + 1:]).group(0)
            out.append(int(digits, 8) & 0xFF)
            i += 1 + len(digits)
        else:
            out += ESCAPES.get(e, e.encode())
            i += 2
    return bytes(out)


def literals(paths):
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            for match in LITERAL.finditer(f.read()):
                body = decode(match.group(1))
                if b":" in body and b";" in body:
                    yield body


def sources(folder, suffix):
    folder = os.path.join(ROOT, folder)
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(suffix))


def write(directory, seeds):
    os.makedirs(directory, exist_ok=True)
    for seed in seeds:
        name = hashlib.sha1(seed).hexdigest()
        with open(os.path.join(directory, name), "wb") as f:
            f.write(seed)


def main():
    out = sys.argv[1]
    examples = {n: open(n, "rb").read() for n in sources("examples", ".mml")}
    tests = []
    for folder in ("tests/e2e", "tests/part", "tests/control", "tests/preprocess",
                   "tests/song", "tests/source"):
        tests += sources(folder, ".cpp")
    compiler = list(examples.values()) + list(literals(tests))
    write(os.path.join(out, "compiler"), (b"\0" + s for s in compiler))
    converter = [text for name, text in examples.items() if "tev" in os.path.basename(name)]
    converter += literals(sources("tests/converter", ".cpp") +
                          [os.path.join(ROOT, "tests/e2e/zarvoize_test.cpp")])
    write(os.path.join(out, "converter"), converter)


if __name__ == "__main__":
    main()
