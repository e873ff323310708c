#!/usr/bin/env python3
"""Writes a large MML song for the benchmarks: PARTS parts, BARS statements
of one bar each, with macros, lengths, octaves and velocity options."""
import sys

parts = int(sys.argv[1]) if len(sys.argv) > 1 else 16
bars = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
phrases = ["'phrase0()", "o5c4<b4 a8g8f8e8", "e8.f16g4 c(>8)4c4", "d4 f8a8 >c4<b4"]

out = ["C: benchmark song;", "D:phrase0,c8 d8 e8 f8 g4 a4;"]
for bar in range(bars):
    body = ", ".join(phrases[(bar + p) % len(phrases)] for p in range(parts))
    out.append("P%d: %s;" % (bar, body))
sys.stdout.write("\n".join(out) + "\n")
