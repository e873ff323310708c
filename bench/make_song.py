#!/usr/bin/env python3
"""Writes one benchmark song twice: as zarvo MML and as ABC for abc2midi.

    make_song.py PARTS NOTES OUT.mml OUT.abc [SEED]

The song has PARTS parts (ABC voices) of NOTES elements each, notes and rests
mixed (one element in eight is a rest), of lengths from a sixteenth to a
dotted quarter. Every statement holds 16 elements of every part; each group
of four elements lasts three quarters, so the parts of a statement stay
aligned and zarvo's step check stays silent. Pitches walk at random, with
sharps, inside a range of their own for each part. The same seed gives the
same files on every machine: the numbers come from a fixed linear
congruential generator, not from Python's random module.

Notes are played at their full length (Q8 in the MML) so that both programs
write the same note-on and note-off times.
"""
import sys

ELEMENTS_PER_STATEMENT = 16
# Lengths in sixteenths.
LENGTHS = (1, 2, 3, 4, 6)
MML_LENGTH = {1: "16", 2: "8", 3: "8.", 4: "4", 6: "4."}
ABC_LENGTH = {1: "", 2: "2", 3: "3", 4: "4", 6: "6"}
# Four elements that together last three quarters (12 sixteenths).
GROUPS = [(a, b, c, d) for a in LENGTHS for b in LENGTHS for c in LENGTHS for d in LENGTHS
          if a + b + c + d == 12]
NAMES = ["c", "c+", "d", "d+", "e", "f", "f+", "g", "g+", "a", "a+", "b"]


class Lcg:
    """The 64-bit generator of Knuth's MMIX, upper bits only."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return (self.state >> 33) % n


def part_elements(part, notes, seed):
    """(pitch or None for a rest, length in sixteenths) for one part."""
    rng = Lcg(seed * 1000003 + part * 7919 + 1)
    low = 40 + (part % 8) * 4
    high = low + 24
    pitch = (low + high) // 2
    elements = []
    while len(elements) < notes:
        for length in GROUPS[rng.below(len(GROUPS))]:
            if rng.below(8) == 0:
                elements.append((None, length))
                continue
            pitch += rng.below(9) - 4
            if pitch < low:
                pitch = low + (low - pitch)
            if pitch > high:
                pitch = high - (pitch - high)
            elements.append((pitch, length))
    return elements[:notes]


def mml_chunk(elements, octave):
    """MML text of the elements and the octave in force after them."""
    words = []
    for pitch, length in elements:
        if pitch is None:
            words.append("r" + MML_LENGTH[length])
            continue
        wanted = pitch // 12 - 1  # o4 c is note 60
        prefix = ""
        if wanted != octave:
            prefix = "o%d" % wanted
            octave = wanted
        words.append(prefix + NAMES[pitch % 12] + MML_LENGTH[length])
    return " ".join(words), octave


def abc_note(pitch, sharpened):
    """ABC text of one pitch; sharpened holds the letters given a sharp in
    this bar, which a natural of the same letter must then cancel."""
    name = NAMES[pitch % 12]
    letter = name[0]
    accidental = ""
    if name.endswith("+"):
        accidental = "^"
        sharpened.add(letter)
    elif letter in sharpened:
        accidental = "="
        sharpened.discard(letter)
    octave = pitch // 12 - 1
    if octave >= 5:
        text = letter + "'" * (octave - 5)
    else:
        text = letter.upper() + "," * (4 - octave)
    return accidental + text


def abc_chunk(elements):
    sharpened = set()
    words = []
    for pitch, length in elements:
        if pitch is None:
            words.append("z" + ABC_LENGTH[length])
        else:
            words.append(abc_note(pitch, sharpened) + ABC_LENGTH[length])
    return " ".join(words) + " |"


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    parts, notes = int(sys.argv[1]), int(sys.argv[2])
    mml_path, abc_path = sys.argv[3], sys.argv[4]
    seed = int(sys.argv[5]) if len(sys.argv) == 6 else 1
    music = [part_elements(p, notes, seed) for p in range(parts)]

    octaves = [4] * parts
    with open(mml_path, "w", encoding="ascii", newline="\n") as mml:
        mml.write("C: benchmark song, %d parts of %d notes and rests;\n" % (parts, notes))
        mml.write("P Full-length notes: %s;\n" % ", ".join(["q8"] * parts))
        for start in range(0, notes, ELEMENTS_PER_STATEMENT):
            lines = []
            for p in range(parts):
                text, octaves[p] = mml_chunk(music[p][start:start + ELEMENTS_PER_STATEMENT],
                                             octaves[p])
                lines.append("  " + text)
            mml.write("P %d:\n%s;\n" % (start // ELEMENTS_PER_STATEMENT + 1, " ,\n".join(lines)))

    with open(abc_path, "w", encoding="ascii", newline="\n") as abc:
        abc.write("X:1\nT:benchmark song, %d parts of %d notes and rests\n" % (parts, notes))
        abc.write("M:none\nL:1/16\nQ:1/4=120\nK:C\n")
        for start in range(0, notes, ELEMENTS_PER_STATEMENT):
            for p in range(parts):
                abc.write("V:%d\n%s\n" % (p + 1,
                                          abc_chunk(music[p][start:start + ELEMENTS_PER_STATEMENT])))


if __name__ == "__main__":
    main()
