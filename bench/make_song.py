#!/usr/bin/env python3
"""Writes one benchmark song twice: as zarvo MML and as ABC for abc2midi.

    make_song.py PARTS NOTES OUT.mml OUT.abc [SEED] [--rich]

The song has PARTS parts (ABC voices) of NOTES elements each, notes and rests
mixed (one element in eight is a rest), of lengths from a sixteenth to a
dotted quarter. With --rich (the small songs of small_songs.py) the elements
are also chords of three notes, tied notes and triplets of eighths in a
quarter, and one statement in six is played twice (a repeat), each written
the way both languages say the same. Every statement holds 16 elements of every part; each group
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


def rich_elements(part, notes, seed):
    """Elements of a --rich song: ("note", pitch, length), ("rest", length),
    ("chord", [pitches], length), ("tie", pitch, [length, length]) and
    ("tuplet", [three pitches], 4). A chord or a tuplet counts as one element."""
    rng = Lcg(seed * 1000033 + part * 7907 + 5)
    low = 40 + (part % 8) * 4
    high = low + 24
    pitch = (low + high) // 2
    ties = {2: (1, 1), 3: (2, 1), 4: (2, 2), 6: (4, 2)}
    elements = []

    def step():
        nonlocal pitch
        pitch += rng.below(9) - 4
        if pitch < low:
            pitch = low + (low - pitch)
        if pitch > high:
            pitch = high - (pitch - high)
        return pitch

    while len(elements) < notes:
        for length in GROUPS[rng.below(len(GROUPS))]:
            kind = rng.below(16)
            if kind < 2:
                elements.append(("rest", length))
            elif kind < 4:
                root = step()
                elements.append(("chord", [root, root + 4, root + 7], length))
            elif kind < 6 and length in ties:
                elements.append(("tie", step(), list(ties[length])))
            elif kind < 8 and length == 4:
                elements.append(("tuplet", [step(), step(), step()], 4))
            else:
                elements.append(("note", step(), length))
    return elements[:notes]


def mml_pitch(pitch, octave):
    wanted = pitch // 12 - 1
    if wanted == octave:
        return NAMES[pitch % 12], octave
    return "o%d%s" % (wanted, NAMES[pitch % 12]), wanted


def mml_rich_chunk(elements, octave, repeated):
    """MML of rich elements; a repeated chunk names its first octave, since
    its second time starts at the octave its first time ended in."""
    if repeated:
        octave = None
    words = []
    for element in elements:
        kind = element[0]
        if kind == "rest":
            words.append("r" + MML_LENGTH[element[1]])
        elif kind == "note":
            text, octave = mml_pitch(element[1], octave)
            words.append(text + MML_LENGTH[element[2]])
        elif kind == "chord":
            inner = []
            for pitch in element[1]:
                text, octave = mml_pitch(pitch, octave)
                inner.append(text)
            words.append("\\(" + " ".join(inner) + ")" + MML_LENGTH[element[2]])
        elif kind == "tie":
            text, octave = mml_pitch(element[1], octave)
            words.append(text + "^".join(MML_LENGTH[n] for n in element[2]))
        else:
            inner = []
            for pitch in element[1]:
                text, octave = mml_pitch(pitch, octave)
                inner.append(text)
            words.append("{" + " ".join(inner) + "}4")
    text = " ".join(words)
    return ("|" + text + "|2" if repeated else text), octave


def abc_rich_chunk(elements, repeated):
    sharpened = set()
    words = []
    for element in elements:
        kind = element[0]
        if kind == "rest":
            words.append("z" + ABC_LENGTH[element[1]])
        elif kind == "note":
            words.append(abc_note(element[1], sharpened) + ABC_LENGTH[element[2]])
        elif kind == "chord":
            words.append("[" + "".join(abc_note(p, sharpened) for p in element[1]) + "]" +
                         ABC_LENGTH[element[2]])
        elif kind == "tie":
            words.append("-".join(abc_note(element[1], sharpened) + ABC_LENGTH[n]
                                  for n in element[2]))
        else:
            words.append("(3" + "".join(abc_note(p, sharpened) + "2" for p in element[1]))
    text = " ".join(words)
    return "|: " + text + " :|" if repeated else text + " |"


def write_rich(parts, notes, mml_path, abc_path, seed):
    music = [rich_elements(p, notes, seed) for p in range(parts)]
    rng = Lcg(seed * 31 + parts)
    statements = list(range(0, notes, ELEMENTS_PER_STATEMENT))
    repeated = [rng.below(6) == 0 for _ in statements]
    octaves = [4] * parts
    with open(mml_path, "w", encoding="ascii", newline="\n") as mml:
        mml.write("C: small song, %d parts of %d elements;\n" % (parts, notes))
        mml.write("P Full-length notes: %s;\n" % ", ".join(["q8"] * parts))
        for index, start in enumerate(statements):
            lines = []
            for p in range(parts):
                text, octaves[p] = mml_rich_chunk(music[p][start:start + ELEMENTS_PER_STATEMENT],
                                                  octaves[p], repeated[index])
                lines.append("  " + text)
            mml.write("P %d:\n%s;\n" % (index + 1, " ,\n".join(lines)))
    with open(abc_path, "w", encoding="ascii", newline="\n") as abc:
        abc.write("X:1\nT:small song, %d parts of %d elements\n" % (parts, notes))
        abc.write("M:none\nL:1/16\nQ:1/4=120\nK:C\n")
        for index, start in enumerate(statements):
            for p in range(parts):
                abc.write("V:%d\n%s\n" % (p + 1, abc_rich_chunk(
                    music[p][start:start + ELEMENTS_PER_STATEMENT], repeated[index])))


def main():
    args = [a for a in sys.argv[1:] if a != "--rich"]
    if len(args) not in (4, 5):
        sys.exit(__doc__)
    parts, notes = int(args[0]), int(args[1])
    mml_path, abc_path = args[2], args[3]
    seed = int(args[4]) if len(args) == 5 else 1
    if "--rich" in sys.argv[1:]:
        write_rich(parts, notes, mml_path, abc_path, seed)
        return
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
