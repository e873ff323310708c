// Highlighting of zarvo's MML: the kind letter and header of each statement,
// comments (C statements and :: inside music), notes and rests, lengths and
// numbers, commands, macros and labels.
import {HighlightStyle, StreamLanguage, StringStream, syntaxHighlighting} from '@codemirror/language';
import {tags} from '@lezer/highlight';

// Statements whose body is music.
const MUSIC = new Set(['P', 'M', 'D']);

function startState() {
    return {kind: null, header: false, named: false, musicComment: false};
}

function endStatement(state) {
    state.kind = null;
    state.header = false;
    state.named = false;
    state.musicComment = false;
}

function music(stream, state) {
    if (state.musicComment) {
        if (stream.skipTo('::')) {
            stream.next();
            stream.next();
            state.musicComment = false;
        } else {
            stream.skipToEnd();
        }
        return 'comment';
    }
    if (stream.match('::')) {
        state.musicComment = true;
        return 'comment';
    }
    const ch = stream.next();
    if (/[a-gA-GrR]/.test(ch)) {
        stream.match(/^[+\-#]*/);
        return 'atom';
    }
    if (/[0-9.]/.test(ch)) {
        stream.match(/^[0-9.]*/);
        return 'number';
    }
    if ((ch === 'M' || ch === 'm') && stream.match(/^[0-9]+/)) {
        return 'macroName';
    }
    if (ch === "'") {
        stream.match(/^[A-Za-z_][A-Za-z0-9_]*/);
        return 'macroName';
    }
    if (ch === '\\') {
        stream.match(/^[0-9]+/);
        return 'variableName';
    }
    if (ch === ',') {
        return 'separator';
    }
    if (ch === '*' && stream.match(/^[A-Za-z]+/)) {
        return 'operator'; // an extended command: its name is one word
    }
    if (/[A-Za-z@<>^&%~!?|{}[\]()_`=*$/]/.test(ch)) {
        return 'operator';
    }
    return null;
}

function token(stream, state) {
    if (stream.sol()) {
        state.musicComment = false;
    }
    if (stream.eatSpace()) {
        return null;
    }
    if (state.kind === null) {
        const ch = stream.next();
        if (/[A-Za-z]/.test(ch)) {
            state.kind = ch.toUpperCase();
            state.header = true;
            return 'keyword';
        }
        return ch === ';' ? 'punctuation' : null;
    }
    if (stream.peek() === ';') {
        stream.next();
        endStatement(state);
        return 'punctuation';
    }
    if (state.header) {
        if (stream.eat(':')) {
            state.header = false;
            return 'punctuation';
        }
        stream.eatWhile((c) => c !== ':' && c !== ';');
        return 'heading';
    }
    switch (state.kind) {
    case 'C':
        stream.eatWhile((c) => c !== ';');
        return 'comment';
    case 'N':
    case 'I':
    case 'X':
        stream.eatWhile((c) => c !== ';');
        return 'string';
    case 'A':
    case 'J':
        if (stream.match(/^[0-9]+/)) {
            return 'number';
        }
        if (stream.eat(',')) {
            return 'separator';
        }
        stream.eatWhile((c) => c !== ';' && c !== ',');
        return 'labelName';
    default:
        break;
    }
    if ((state.kind === 'M' || state.kind === 'D') && !state.named) {
        if (stream.eat(',')) {
            state.named = true;
            return 'separator';
        }
        stream.eatWhile((c) => c !== ',' && c !== ';');
        return 'macroName';
    }
    if (MUSIC.has(state.kind)) {
        return music(stream, state);
    }
    stream.eatWhile((c) => c !== ';');
    return null;
}

export const mmlLanguage = StreamLanguage.define({
    name: 'mml',
    startState,
    token,
    copyState: (state) => ({...state}),
    languageData: {commentTokens: {}},
});

const style = HighlightStyle.define([
    {tag: tags.keyword, color: '#7a3e9d', fontWeight: 'bold'},
    {tag: tags.heading, color: '#6b6b6b', fontStyle: 'italic'},
    {tag: tags.comment, color: '#8a8a8a', fontStyle: 'italic'},
    {tag: tags.atom, color: '#1f5fbf', fontWeight: 'bold'},
    {tag: tags.number, color: '#a05a00'},
    {tag: tags.operator, color: '#0a7d4f'},
    {tag: tags.macroName, color: '#b02a63'},
    {tag: tags.labelName, color: '#b02a63', textDecoration: 'underline'},
    {tag: tags.string, color: '#2d7d2d'},
    {tag: tags.variableName, color: '#b02a63'},
    {tag: tags.separator, color: '#444', fontWeight: 'bold'},
    {tag: tags.punctuation, color: '#444'},
]);

export const mmlHighlighting = [mmlLanguage, syntaxHighlighting(style)];

// The tokens of a text as the editor colours them: [text, style] for each one
// that has a style.
export function tokenize(text) {
    const state = startState();
    const tokens = [];
    for (const line of text.split('\n')) {
        const stream = new StringStream(line, 4, 4);
        while (!stream.eol()) {
            stream.start = stream.pos;
            const style = token(stream, state);
            if (stream.pos === stream.start) {
                stream.next();
            }
            if (style) {
                tokens.push([line.slice(stream.start, stream.pos), style]);
            }
        }
    }
    return tokens;
}
