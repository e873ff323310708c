// The notes sounding at the playhead, marked in the source where the
// compiler read them: the note's letter with its accidentals, length and dots.
import {StateEffect, StateField} from '@codemirror/state';
import {Decoration, EditorView} from '@codemirror/view';

export const setPlaying = StateEffect.define();

const NOTE_TOKEN = /^[a-gA-GrR][+\-#]*[0-9]*\.*/;

// The characters of a note that starts at a byte column of a line.
function noteRange(doc, {line, column}) {
    if (!(line >= 1 && line <= doc.lines)) {
        return null;
    }
    const text = doc.line(line);
    const bytes = new TextEncoder();
    let byte = 0;
    for (let i = 0; i < text.text.length;) {
        const code = text.text.codePointAt(i);
        const width = code > 0xffff ? 2 : 1;
        if (byte + 1 === column) {
            const token = text.text.slice(i).match(NOTE_TOKEN);
            return {from: text.from + i, to: text.from + i + (token ? token[0].length : 1)};
        }
        byte += bytes.encode(String.fromCodePoint(code)).length;
        i += width;
    }
    return null;
}

const mark = Decoration.mark({class: 'cm-zarvo-playing'});

export const playingMarks = StateField.define({
    create: () => Decoration.none,
    update(marks, transaction) {
        marks = marks.map(transaction.changes);
        for (const effect of transaction.effects) {
            if (effect.is(setPlaying)) {
                const ranges = [];
                for (const place of effect.value) {
                    const range = noteRange(transaction.state.doc, place);
                    if (range && !ranges.some((r) => r.from === range.from)) {
                        ranges.push(range);
                    }
                }
                ranges.sort((a, b) => a.from - b.from);
                marks = Decoration.set(ranges.map((r) => mark.range(r.from, r.to)));
            }
        }
        return marks;
    },
    provide: (field) => EditorView.decorations.from(field),
});

export function playingPlaces(state) {
    const places = [];
    for (let cursor = state.field(playingMarks).iter(); cursor.value; cursor.next()) {
        const line = state.doc.lineAt(cursor.from);
        places.push({line: line.number, column: cursor.from - line.from + 1,
                     text: state.doc.sliceString(cursor.from, cursor.to)});
    }
    return places;
}
