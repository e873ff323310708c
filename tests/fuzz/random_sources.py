#!/usr/bin/env python3
"""Random-source stress run of zarvo, best against a sanitizer build:

    cmake -S . -B build-asan -DZARVO_SANITIZE=ON && cmake --build build-asan
    python3 tests/fuzz/random_sources.py build-asan/zarvo SEED COUNT

Each generated source (statements of random commands, macros, an include,
random options) must end with status 0, 1 or 2 within 30 seconds, without a
sanitizer report (leaks included) and without leaving a work file; status 0
must come with a strictly valid Standard MIDI File, a failure with none.
Failing sources are printed. scripts/test.sh runs a fixed seed and count on
the sanitizer build; other seeds and counts find more."""
import os
import random
import subprocess
import sys
import tempfile

def read_quantity(b, p):
    """A variable-length quantity at p: (value, next position); value None when
    it runs over four bytes."""
    value = 0
    for _ in range(4):
        c = b[p]
        p += 1
        value = (value << 7) | (c & 0x7F)
        if not c & 0x80:
            return value, p
    return None, p


def check_smf(b):
    """None when b is a strictly valid Standard MIDI File, else what is wrong.
    Running status is refused: zarvo writes every status byte."""
    if b[:4] != b"MThd" or int.from_bytes(b[4:8], "big") != 6:
        return "header"
    tracks = int.from_bytes(b[10:12], "big")
    p = 14
    for t in range(tracks):
        if b[p:p + 4] != b"MTrk":
            return "no MTrk for track %d" % t
        end = p + 8 + int.from_bytes(b[p + 4:p + 8], "big")
        p += 8
        if end > len(b):
            return "track %d runs past the end" % t
        ended = False
        while p < end and not ended:
            delta, p = read_quantity(b, p)
            if delta is None:
                return "delta of more than four bytes"
            status = b[p]
            p += 1
            if status < 0x80:
                return "data byte as status at %d" % p
            if status == 0xFF:
                kind = b[p]
                length, p = read_quantity(b, p + 1)
                p += length
                ended = kind == 0x2F
            elif status in (0xF0, 0xF7):
                length, p = read_quantity(b, p)
                p += length
            else:
                for _ in range(1 if status & 0xF0 in (0xC0, 0xD0) else 2):
                    if b[p] >= 0x80:
                        return "data byte %02X after status %02X" % (b[p], status)
                    p += 1
        if not ended or p != end:
            return "track %d does not end with its end-of-track event" % t
    return None if p == len(b) else "bytes after the last track"


TOKENS = ["c","d4","e8.","f+","g-","a16","b/","r4","p","l8","o5","o-1","o9","<",">","~f+","~b","q4","q-6","q+60","q/16","q(4)",
        "v100","v(20,100,4)","v(10,90,2,r)","v(30,80,1,-2)","@v64","@<","@>5","@>(10,4)","x100","x(","t120","t0","t1000",
        "@p64","@1","@0","@129","@d3","@d5","@t1","@t","@t#","@t+10","@t-3","&","%","$","\\(ceg)4","\\(c>c<c)","\\z(4)",
        "\\z(z)","c0","c96/","c4-16","|","|3","::c::",",",",,",";","\\t5","c(>10)","c(v64)","c(q4)","c(>10<5)","m1","'a(x,y)",
        "*ch(1)","!","\"x\"","y1,2","@l1","@r","@~","@!","@*","^","{","}","_","9999999","-","."," ","\n","\x1a","\t",
        "[","]","^(ce)4","^(>c<)","{cde}4","{c4d","[c4,e4]","^4(q+200)",
        "x(64)","x(0,127,1)","x(0,127,1,-2)","x(10,20,0)","x(0,1,4,0,3)","\\w(64,1,xb0,1,?,e,1)","\\w(64,3,xb0,7,?)",
        "\\wr(64,1,xb0,11,?)","\\wr(0,3,xe0,?,?)","\\wr#","_e0,32","_>c4,9","_9","c2^2",
        "*rev(64)","*Reverb(0,127,1)","*Pit(0,8191,4)","*Te(120,60,1)","*MVol(100)","*Mono","*Prog(49,0,1)",
        "*Prog(0)","*Track(2)","*Reset(1)","*Sens(2)","*RPN(0,1,64,0)","*Hold(","*Ch(1,2)","*Control(7,200)",
        "*F0(x41,x10,x42,x12,CS,x40,x00,x7F,x00,SS)","*F0(1,SR,NOF7)","*F7(\"ab\\\"c\",SR)","*F0(\"ab",
        "*M(xC0,5)","*M(xFF,1,3,\"abc\")","*M(xF0,x84,x80,0)","*M(xF8)","*M(","*Reverbs(1)"]
WAVE_ITEMS = ["10","-10","250","-130","0","s,15","b,1","b,0","g,1","g,50","l,1,3","l,2,255","x"]
OPTIONS = ["/Y1","/Y2","/Y3","/F0","/F1","/D96","/D480","/P","/XV","/RM","/RS","/RX","/S4","/SN","/TP500","/Y2@90","/Y@"]


def random_source(rng):
    statements = []
    if rng.random() < 0.3:
        statements.append("M:1,%s;" % "".join(rng.choice(TOKENS[:40]) for _ in range(rng.randint(0, 6))))
    if rng.random() < 0.3:
        statements.append("D:a,%s\\1%s\\2;" % (rng.choice(TOKENS[:40]), rng.choice(TOKENS[:40])))
    if rng.random() < 0.2:
        statements.append("N:inc.mml;")
    if rng.random() < 0.2:
        statements.append("A:lab;")
    for _ in range(rng.randint(0, 2)):
        elements = ",".join("%s,%d" % (rng.choice(WAVE_ITEMS), rng.randint(-1, 120))
                            for _ in range(rng.randint(0, 6)))
        statements.append("W:%d,%s,%s;" % (rng.randint(-1, 24), rng.choice(["8", "1/", "0/", "4^4"]), elements))
    for _ in range(rng.randint(1, 4)):
        body = "".join(rng.choice(TOKENS) for _ in range(rng.randint(1, 40)))
        statements.append("P:" + body + rng.choice([";", ""]))
    include = "P:" + "".join(rng.choice(TOKENS) for _ in range(10)) + ";\x1a"
    return "\n".join(statements), include


def random_cases(seed, count):
    """The runs of a seed: (source of s.mml, text of inc.mml, the command line
    words). The WebAssembly comparison runs the same ones."""
    rng = random.Random(seed)
    for _ in range(count):
        source, include = random_source(rng)
        yield source, include, rng.sample(OPTIONS, rng.randint(0, 3)) + ["s.mml"]


def main():
    zarvo = os.path.abspath(sys.argv[1])
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        env = {"TMP": work}
        for source, include, args in random_cases(seed, count):
            with open(os.path.join(work, "s.mml"), "w", encoding="latin-1") as f:
                f.write(source)
            with open(os.path.join(work, "inc.mml"), "w", encoding="latin-1") as f:
                f.write(include)
            midi = os.path.join(work, "s.MID")
            try:
                r = subprocess.run([zarvo] + args, cwd=work, env=env, capture_output=True, timeout=30)
            except subprocess.TimeoutExpired:
                print("TIMEOUT", args, repr(source))
                failures += 1
                continue
            problem = None
            left = sorted(set(os.listdir(work)) - {"s.mml", "inc.mml", "s.MID"})
            if r.returncode not in (0, 1, 2):
                problem = "status %d" % r.returncode
            elif b"runtime error" in r.stderr or b"Sanitizer" in r.stderr:
                problem = "sanitizer report"
            elif left:
                problem = "files left behind: %s" % left
            elif r.returncode != 0 and os.path.exists(midi):
                problem = "a MIDI file after a failed run"
            elif r.returncode == 0 and not os.path.exists(midi):
                problem = "status 0 without a MIDI file"
            elif r.returncode == 0:
                try:
                    with open(midi, "rb") as f:
                        problem = check_smf(f.read())
                except IndexError:
                    problem = "truncated MIDI file"
            if problem:
                print("FAIL", problem, args, repr(source))
                print(r.stderr.decode(errors="replace")[-1500:])
                failures += 1
            if os.path.exists(midi):
                os.remove(midi)
    print("%d sources, %d failures" % (count, failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
