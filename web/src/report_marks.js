// The compiler's reports as marks in the editor: each covers the bytes it
// names (line, column and length count bytes of the line's UTF-8, from 1).
import {RangeSetBuilder, StateEffect, StateField} from '@codemirror/state';
import {Decoration, EditorView} from '@codemirror/view';

export const setReports = StateEffect.define();

// The characters of a line that a byte column and length cover; a report at
// the line's end or past it covers its last character, an empty line none.
export function reportRange(doc, report) {
    if (!(report.line >= 1 && report.line <= doc.lines)) {
        return null;
    }
    const line = doc.line(report.line);
    const encoder = new TextEncoder();
    const firstByte = Math.max(1, report.column || 1) - 1;
    const lastByte = firstByte + Math.max(1, report.length || 1);
    let byte = 0;
    let from = null;
    let to = null;
    for (let i = 0; i < line.text.length;) {
        const code = line.text.codePointAt(i);
        const width = code > 0xffff ? 2 : 1;
        const bytes = encoder.encode(String.fromCodePoint(code)).length;
        if (from === null && byte + bytes > firstByte) {
            from = line.from + i;
        }
        if (from !== null && byte < lastByte) {
            to = line.from + i + width;
        }
        byte += bytes;
        i += width;
    }
    if (from === null) {
        if (line.length === 0) {
            return null;
        }
        from = line.to - 1;
        to = line.to;
    }
    return {from, to};
}

function decorations(doc, reports) {
    const ranges = [];
    for (const report of reports) {
        const range = reportRange(doc, report);
        if (range) {
            ranges.push({...range, report});
        }
    }
    ranges.sort((a, b) => a.from - b.from || a.to - b.to);
    const builder = new RangeSetBuilder();
    for (const {from, to, report} of ranges) {
        builder.add(from, to, Decoration.mark({
            class: report.severity === 'error' ? 'cm-zarvo-error' : 'cm-zarvo-warning',
            attributes: {title: `[${report.severity} ${report.code}] ${report.text}`},
        }));
    }
    return builder.finish();
}

export const reportMarks = StateField.define({
    create: () => Decoration.none,
    update(marks, transaction) {
        marks = marks.map(transaction.changes);
        for (const effect of transaction.effects) {
            if (effect.is(setReports)) {
                marks = decorations(transaction.state.doc, effect.value);
            }
        }
        return marks;
    },
    provide: (field) => EditorView.decorations.from(field),
});

// The marks as the editor now holds them: line, column (characters from 1)
// and length, for the tests and for people who embed the page.
export function markedPlaces(state) {
    const places = [];
    const marks = state.field(reportMarks);
    for (let cursor = marks.iter(); cursor.value; cursor.next()) {
        const line = state.doc.lineAt(cursor.from);
        places.push({line: line.number, column: cursor.from - line.from + 1, length: cursor.to - cursor.from,
                     text: state.doc.sliceString(cursor.from, cursor.to)});
    }
    return places;
}
