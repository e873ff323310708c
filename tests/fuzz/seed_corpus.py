#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, from examples/ and the tests:

    python3 tests/fuzz/seed_corpus.py OUTDIR [ZARVO]

OUTDIR/compiler gets every example song and every MML text that a test
writes (a C++ string literal holding a ':' and a ';'), each behind the byte
that chooses the options (0: none); OUTDIR/converter gets the Tev example and
the texts of the converter's tests. OUTDIR/import gets a few MIDI files built
here byte by byte and, given the compiler ZARVO, the files it writes for those
same sources, each behind the two bytes that choose the part and the filter.
OUTDIR/listing gets the same MIDI files without those bytes.
OUTDIR/lsp gets sessions of the language server: framed messages that open
each example song and ask about places in it."""
import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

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


def quantity(value):
    """A variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | value & 0x7F)
        value >>= 7
    return bytes(reversed(out))


def chunk(tag, body):
    return tag + struct.pack(">I", len(body)) + body


def smf(format_, division, tracks):
    header = chunk(b"MThd", struct.pack(">HHH", format_, len(tracks), division))
    return header + b"".join(chunk(b"MTrk", t) for t in tracks)


def meta(kind, data):
    return bytes([0xFF, kind]) + quantity(len(data)) + data


END = b"\0" + meta(0x2F, b"")


def built_files():
    """Files of both formats with what a reader gets wrong most easily:
    running status (also across a meta event and after a system exclusive
    message),
    system exclusive messages in one piece and in packets, every meta event
    the filter knows, long deltas and a 128-byte prefix."""
    conductor = (b"\0" + meta(0x03, b"title") + b"\0" + meta(0x51, b"\x07\xa1\x20") +
                 b"\0" + meta(0x58, b"\x04\x02\x18\x08") + b"\0" + meta(0x59, b"\xfd\x00") +
                 b"\0" + meta(0x01, b"text") + b"\0" + meta(0x06, b"marker") + END)
    notes = (b"\0\x90\x3c\x64" + quantity(96) + b"\x3c\x00\0\x3e\x64" + b"\0" +
             meta(0x01, b"on") + b"\x60\x40\x00" + b"\0\xb0\x00\x01\0\x20\x02\0\xc0\x05" +
             b"\0\xe0\x00\x40\0\xd0\x30\0\xa0\x3c\x10" + END)
    sysex = (b"\0\xf0" + quantity(9) + b"\x41\x10\x42\x12\x40\x00\x7f\x00\xf7" +
             b"\0\xf0\x03\x43\x10\x4c" + b"\x10\xf7\x02\x00\xf7" + b"\0\x91\x3c\x64\0\x3d\x64" +
             b"\0\xf7\x02\x7e\xf7" + quantity(0x0FFFFF) + b"\x91\x40\x50" + END)
    long_delta = b"\0\x92\x30\x40" + quantity(0x0FFFFFFF) + b"\x82\x30\x00" + END
    files = [
        (1, 0, smf(0, 48, [notes])),
        (2, 0, smf(0, 480, [conductor[:-len(END)] + notes])),
        (3, 0x10, smf(0, 96, [sysex])),
        (0, 0x07, smf(1, 480, [conductor, notes, sysex, long_delta])),
        (1, 0x3F, smf(1, 1, [conductor, notes, long_delta])),
        (32, 0, b"x" * 128 + smf(0, 48, [notes])),
        (5, 0, smf(1, 0x7FFF, [notes, notes, END])),
    ]
    return [bytes([part, filter_]) + data for part, filter_, data in files]


def compiled_files(zarvo, sources):
    """The MIDI files the compiler writes for the sources (those it fails on
    give none)."""
    with tempfile.TemporaryDirectory() as work:
        for number, source in enumerate(sources):
            name = os.path.join(work, "s%d.mml" % number)
            with open(name, "wb") as f:
                f.write(source)
            try:
                subprocess.run([zarvo, name], cwd=work, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=20, env=dict(os.environ, TMP=work))
            except subprocess.TimeoutExpired:
                continue
            output = os.path.join(work, "s%d.MID" % number)
            if os.path.exists(output):
                with open(output, "rb") as f:
                    yield bytes([1 + number % 32, 0]) + f.read()
                os.remove(output)


def framed(message):
    body = json.dumps(message).encode("utf-8")
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def sessions(texts):
    """A session per song: initialize, open, a change, and every question
    asked at a few places of the text."""
    uri = "file:///zarvo-fuzz/song.mml"
    questions = ["textDocument/hover", "textDocument/definition", "textDocument/references",
                 "textDocument/completion"]
    for text in texts:
        text = text.decode("utf-8", errors="replace")
        lines = text.split("\n")
        messages = [
            {"jsonrpc": "2.0", "id": 1, "method": "initialize",
             "params": {"capabilities": {"general": {"positionEncodings": ["utf-8"]}}}},
            {"jsonrpc": "2.0", "method": "initialized", "params": {}},
            {"jsonrpc": "2.0", "method": "textDocument/didOpen",
             "params": {"textDocument": {"uri": uri, "languageId": "mml", "version": 1,
                                         "text": text}}},
            {"jsonrpc": "2.0", "method": "textDocument/didChange",
             "params": {"textDocument": {"uri": uri, "version": 2},
                        "contentChanges": [{"range": {"start": {"line": 0, "character": 1},
                                                      "end": {"line": 0, "character": 2}},
                                            "text": "*Rev"}]}},
            {"jsonrpc": "2.0", "id": 2, "method": "textDocument/documentSymbol",
             "params": {"textDocument": {"uri": uri}}},
        ]
        number = 3
        for line in range(0, len(lines), max(1, len(lines) // 4)):
            for character in (0, 3, len(lines[line]) // 2):
                for method in questions:
                    messages.append({"jsonrpc": "2.0", "id": number, "method": method,
                                     "params": {"textDocument": {"uri": uri},
                                                "position": {"line": line,
                                                             "character": character},
                                                "context": {"includeDeclaration": True}}})
                    number += 1
        messages += [{"jsonrpc": "2.0", "id": number, "method": "shutdown"},
                     {"jsonrpc": "2.0", "method": "exit"}]
        yield b"".join(framed(m) for m in messages)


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
    imports = built_files()
    if len(sys.argv) > 2:
        imports += list(compiled_files(os.path.abspath(sys.argv[2]), compiler))
    write(os.path.join(out, "import"), imports)
    # The listing reads the file alone, without the import's two bytes.
    write(os.path.join(out, "listing"), (s[2:] for s in imports))
    write(os.path.join(out, "lsp"), sessions(examples.values()))


if __name__ == "__main__":
    main()
