// The playground: an editor for a song and its other files, compiled as it
// is typed by zarvo itself (in WebAssembly), its messages marked in the
// source, its notes drawn as a piano roll and played by a General MIDI
// synthesiser. Everything it loads comes from the server of the page.
import {defaultKeymap, history, historyKeymap} from '@codemirror/commands';
import {EditorState} from '@codemirror/state';
import {EditorView, highlightActiveLine, keymap, lineNumbers} from '@codemirror/view';
import {loadCompiler, messageLocale} from './compiler.js';
import {readMidiFile, secondsAtTick} from './midi_file.js';
import {mmlHighlighting} from './mml_language.js';
import {makePianoRoll} from './piano_roll.js';
import {playingMarks, playingPlaces, setPlaying} from './playing_marks.js';
import {markedPlaces, reportMarks, reportRange, setReports} from './report_marks.js';
import {makeSynth} from './synth.js';

const COMPILE_DELAY_MS = 250;
const SAVE_DELAY_MS = 500;
const STORAGE_KEY = 'zarvo-playground';
const SONG_TAB = 'song.mml';

const baseUrl = new URL('.', document.baseURI);
const $ = (id) => document.getElementById(id);
const synth = makeSynth(baseUrl);
const compilerReady = loadCompiler(baseUrl, messageLocale(navigator.languages || [navigator.language]));

// The API for tests and for pages that embed the playground.
window.zarvo = {
    ready: compilerReady.then(() => true),
    compile: async (request) => (await compilerReady).compile(request),
    convert: async (tevSource) => (await compilerReady).convert(tevSource),
    render: (midi, seconds) => synth.render(midi, seconds),
};

// ---- the files of the song: tabs --------------------------------------

// tabs: [{name, text}] for sources, [{name, bytes}] for imported MIDI files;
// the first one is the song.
const page = {tabs: [{name: SONG_TAB, text: ''}], active: 0, mode: 'zarvo', options: '', result: null, lastSong: null};

const editorExtensions = (onChange) => [
    lineNumbers(),
    history(),
    highlightActiveLine(),
    keymap.of([...defaultKeymap, ...historyKeymap]),
    mmlHighlighting,
    reportMarks,
    playingMarks,
    EditorView.lineWrapping,
    EditorView.updateListener.of((update) => update.docChanged && onChange(update.state)),
];

const editor = new EditorView({
    parent: $('editor'),
    state: EditorState.create({doc: '', extensions: editorExtensions(onEdit)}),
});
const converted = new EditorView({
    parent: $('converted'),
    state: EditorState.create({doc: '', extensions: [editorExtensions(() => {}), EditorState.readOnly.of(true)]}),
});

function onEdit(state) {
    const tab = page.tabs[page.active];
    if (tab && 'text' in tab) {
        tab.text = state.doc.toString();
    }
    scheduleCompile();
    scheduleSave();
}

function showTab(index) {
    page.active = index;
    const tab = page.tabs[index];
    const text = 'text' in tab ? tab.text
                               : `A MIDI file of ${tab.bytes.length} bytes: N:${tab.name},1; in the song imports it into part 1.`;
    editor.setState(EditorState.create({
        doc: text,
        extensions: [editorExtensions(onEdit), EditorState.readOnly.of(!('text' in tab))],
    }));
    drawTabs();
    if (page.result) {
        markReports(page.result.messages);
    }
}

function drawTabs() {
    const bar = $('tabs');
    bar.replaceChildren();
    page.tabs.forEach((tab, index) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = index === 0 && page.mode === 'tev' ? `${tab.name} (Tev)` : tab.name;
        button.className = index === page.active ? 'active' : '';
        button.onclick = () => showTab(index);
        bar.append(button);
        if (index > 0) {
            const close = document.createElement('button');
            close.type = 'button';
            close.className = 'close';
            close.textContent = '×';
            close.title = `close ${tab.name}`;
            close.onclick = () => {
                page.tabs.splice(index, 1);
                showTab(Math.min(page.active, page.tabs.length - 1));
                scheduleCompile();
                scheduleSave();
            };
            bar.append(close);
        }
    });
    const add = document.createElement('button');
    add.type = 'button';
    add.textContent = '+ file';
    add.title = 'a new file beside the song, for N: includes';
    add.onclick = () => {
        const name = (prompt('Name of the new file (for N:name;)', 'part.mml') || '').trim();
        if (name && !name.includes('/') && !page.tabs.some((tab) => tab.name === name)) {
            page.tabs.push({name, text: ''});
            showTab(page.tabs.length - 1);
            scheduleSave();
        }
    };
    const open = document.createElement('label');
    open.className = 'file-button';
    open.textContent = 'open…';
    open.title = 'add files beside the song: sources to include, MIDI files to import';
    const input = document.createElement('input');
    input.type = 'file';
    input.multiple = true;
    input.onchange = async () => {
        for (const file of input.files) {
            const bytes = new Uint8Array(await file.arrayBuffer());
            const tab = /\.(mid|midi|smf)$/i.test(file.name) ? {name: file.name, bytes}
                                                               : {name: file.name, text: new TextDecoder().decode(bytes)};
            // a file of a tab's name replaces it, the song's too
            const at = page.tabs.findIndex((t) => t.name === file.name);
            if (at === 0 && !('text' in tab)) {
                continue;
            }
            if (at >= 0) {
                page.tabs[at] = tab;
            } else {
                page.tabs.push(tab);
            }
        }
        showTab(page.tabs.length - 1);
        scheduleCompile();
        scheduleSave();
    };
    open.append(input);
    bar.append(add, open);
}

// ---- compiling ----------------------------------------------------------

let compileTimer = null;
let compileRunning = null;
let compileAgain = false;

function scheduleCompile() {
    clearTimeout(compileTimer);
    compileTimer = setTimeout(compileNow, COMPILE_DELAY_MS);
}

function optionWords() {
    return page.options.split(/\s+/).filter(Boolean);
}

async function compileNow() {
    if (compileRunning) {
        compileAgain = true;
        return compileRunning;
    }
    compileRunning = (async () => {
        const compiler = await compilerReady;
        const files = {};
        for (const tab of page.tabs.slice(1)) {
            files[tab.name] = 'text' in tab ? tab.text : tab.bytes;
        }
        let source = page.tabs[0].text;
        let conversion = null;
        if (page.mode === 'tev') {
            conversion = await compiler.convert(source);
            converted.setState(EditorState.create({
                doc: conversion.text || conversion.console,
                extensions: [editorExtensions(() => {}), EditorState.readOnly.of(true)],
            }));
            source = conversion.text;
        }
        const request = {source, name: SONG_TAB, files, options: optionWords()};
        const result = await compiler.compile(request);
        result.conversion = conversion;
        result.request = request;
        showResult(result);
    })();
    try {
        await compileRunning;
    } catch (e) {
        // a run that traps (it should not) leaves the last result shown
        $('status').textContent = `the compiler stopped: ${e.message}`;
        $('status').className = 'error';
    } finally {
        compileRunning = null;
    }
    if (compileAgain) {
        compileAgain = false;
        return compileNow();
    }
}

function showResult(result) {
    page.result = result;
    if (result.midi) {
        // what the piano roll shows and Play plays while the song has errors
        page.lastSong = result;
    }
    const status = $('status');
    const errors = result.messages.filter((m) => m.severity === 'error').length;
    const warnings = result.messages.length - errors;
    if (page.mode === 'tev' && result.conversion && result.conversion.status !== 0) {
        status.textContent = `the conversion failed (status ${result.conversion.status})`;
        status.className = 'error';
    } else if (result.midi) {
        status.textContent = `${result.midiName}: ${result.midi.length} bytes in ${result.milliseconds.toFixed(1)} ms` +
                             (warnings ? `, ${warnings} warning${warnings > 1 ? 's' : ''}` : '');
        status.className = warnings ? 'warning' : '';
    } else {
        status.textContent = `no MIDI file: status ${result.status}, ${errors} error${errors === 1 ? '' : 's'}` +
                             ` (${result.milliseconds.toFixed(1)} ms)`;
        status.className = 'error';
    }
    for (const id of ['download-mid', 'download-wav']) {
        $(id).disabled = !result.midi;
    }
    $('play').disabled = !page.lastSong;
    if (result.midi) {
        roll.draw(readMidiFile(result.midi));
    }
    showMessages(result);
    markReports(result.messages);
}

function markReports(messages) {
    const songReports = messages.filter((m) => m.file === SONG_TAB);
    const active = page.tabs[page.active];
    converted.dispatch({effects: setReports.of(page.mode === 'tev' ? songReports : [])});
    const inEditor = page.mode === 'tev' && page.active === 0 ? [] : messages.filter((m) => m.file === active.name);
    editor.dispatch({effects: setReports.of(inEditor)});
}

function showMessages(result) {
    const list = $('messages');
    list.replaceChildren();
    const shown = result.messages.length ? result.messages : null;
    if (!shown) {
        const item = document.createElement('li');
        item.className = 'none';
        const text = result.console.trim();
        item.textContent = text && !result.midi ? text : 'No messages.';
        list.append(item);
        return;
    }
    for (const message of shown) {
        const item = document.createElement('li');
        item.className = message.severity;
        const code = document.createElement('span');
        code.className = 'code';
        const word = message.severity === 'error' ? 'Error' : 'Warning';
        code.textContent = `[${word} ${String(message.code).padStart(3, '0')}]`;
        const place = document.createElement('span');
        place.className = 'place';
        place.textContent = message.line ? `${message.file}:${message.line}:${message.column}` : message.file;
        item.append(code, ' ', message.text, place);
        if (message.source) {
            item.append(excerpt(message));
        }
        item.onclick = () => selectReport(message);
        list.append(item);
    }
}

// The source line of a report with the bytes it names marked; of a long
// line the compiler gives an excerpt, shown with an ellipsis where it is cut.
function excerpt(message) {
    const pre = document.createElement('pre');
    const cutBefore = message.sourceOffset > 0;
    const cutAfter = message.sourceOffset + message.sourceLength < message.lineLength;
    const doc = EditorState.create({doc: message.source}).doc;
    const column = message.column > 0 ? message.column - message.sourceOffset : message.column;
    const range = reportRange(doc, {...message, line: 1, column});
    if (!range) {
        pre.append(cutBefore ? '…' : '', message.source, cutAfter ? '…' : '');
        return pre;
    }
    const mark = document.createElement('mark');
    mark.textContent = message.source.slice(range.from, range.to);
    pre.append(cutBefore ? '…' : '', message.source.slice(0, range.from), mark,
               message.source.slice(range.to), cutAfter ? '…' : '');
    return pre;
}

function selectReport(message) {
    if (page.mode !== 'tev' || message.file !== SONG_TAB) {
        const index = page.tabs.findIndex((tab) => tab.name === message.file);
        if (index >= 0 && index !== page.active) {
            showTab(index);
        }
    }
    const view = page.mode === 'tev' && message.file === SONG_TAB ? converted : editor;
    const range = reportRange(view.state.doc, message);
    if (range) {
        view.dispatch({selection: {anchor: range.from, head: range.to}, scrollIntoView: true});
        view.focus();
    }
}

// ---- playing ------------------------------------------------------------

const roll = makePianoRoll($('roll'), (seconds) => play(seconds));

async function play(fromSeconds = 0) {
    const result = page.lastSong;
    if (!result) {
        return;
    }
    $('stop').disabled = false;
    timedNotes(result).catch(() => {});
    try {
        await synth.play(result.midi, fromSeconds);
    } catch (e) {
        $('status').textContent = `cannot play: ${e.message}`;
        $('status').className = 'error';
        return;
    }
    requestAnimationFrame(followPlayback);
}

// The notes of a compiled song with their times and places in the source,
// listed by a second run of the compiler the first time the song plays.
function timedNotes(result) {
    if (!result.timedNotes) {
        result.timedNotes = compilerReady.then((compiler) => compiler.listNotes(result.request)).then((notes) => {
            const song = readMidiFile(result.midi);
            const timed = notes.map((note) => ({...note, start: secondsAtTick(song, note.tick),
                                                end: secondsAtTick(song, note.tick + note.length)}));
            result.notesReady = timed;
            return timed;
        });
    }
    return result.timedNotes;
}

let shownPlaying = '';

// Marks the notes of the song that sound at `seconds` (none: null): in the
// editor those of the file it shows, in Tev mode those of the song in the
// converted text.
function showPlaying(seconds) {
    // the notes of a song edited since are not marked: their places moved
    const result = page.result === page.lastSong ? page.result : null;
    const notes = seconds === null || !result || !result.notesReady ? [] : result.notesReady;
    const sounding = notes.filter((n) => n.start <= seconds && seconds < n.end);
    const shown = page.mode === 'tev' && page.active === 0 ? null : page.tabs[page.active].name;
    const inEditor = sounding.filter((n) => n.file === shown);
    const inConverted = page.mode === 'tev' ? sounding.filter((n) => n.file === SONG_TAB) : [];
    const key = [inEditor, inConverted].map((places) => places.map((p) => `${p.line}.${p.column}`).join(',')).join('/') +
                `:${page.mode}:${page.active}`;
    if (key === shownPlaying) {
        return;
    }
    shownPlaying = key;
    editor.dispatch({effects: setPlaying.of(inEditor)});
    converted.dispatch({effects: setPlaying.of(inConverted)});
}

function followPlayback() {
    const seconds = synth.position();
    roll.showPosition(seconds);
    showPlaying(seconds);
    if (seconds !== null) {
        requestAnimationFrame(followPlayback);
    } else {
        $('stop').disabled = true;
    }
}

$('play').onclick = () => play(0);
$('stop').onclick = () => {
    synth.stop();
    $('stop').disabled = true;
    roll.showPosition(null);
    showPlaying(null);
};

function download(bytes, name, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type}));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

$('download-mid').onclick = () => {
    const result = page.result;
    if (result && result.midi) {
        download(result.midi, result.midiName, 'audio/midi');
    }
};
$('download-wav').onclick = async () => {
    const result = page.result;
    if (!result || !result.midi) {
        return;
    }
    const button = $('download-wav');
    button.disabled = true;
    button.textContent = 'rendering…';
    try {
        download(await synth.renderWav(result.midi), result.midiName.replace(/\.[^.]*$/, '.wav'), 'audio/wav');
    } catch (e) {
        $('status').textContent = `cannot render: ${e.message}`;
        $('status').className = 'error';
    } finally {
        button.textContent = 'WAV';
        button.disabled = false;
    }
};
$('soundfont').onchange = async (event) => {
    const file = event.target.files[0];
    if (file) {
        synth.useSoundFont(await file.arrayBuffer());
        $('status').textContent = `sound font: ${file.name}`;
    }
};

// ---- examples, mode, options, storage --------------------------------------

let examples = {};

// An example's includes that are example files too come along as tabs.
function loadExample(name) {
    const text = examples[name];
    page.tabs = [{name: SONG_TAB, text}];
    for (const match of text.matchAll(/(?:^|;)\s*[Nn][^:;]*:\s*([^;,\s]+)\s*[;,]/g)) {
        const include = match[1];
        if (include in examples && !page.tabs.some((tab) => tab.name === include)) {
            page.tabs.push({name: include, text: examples[include]});
        }
    }
    setMode(name.startsWith('tev_') ? 'tev' : 'zarvo');
    showTab(0);
    scheduleCompile();
    scheduleSave();
}

function setMode(mode) {
    page.mode = mode;
    $('mode').value = mode;
    $('converted-pane').hidden = mode !== 'tev';
    drawTabs();
}

$('mode').onchange = () => {
    setMode($('mode').value);
    scheduleCompile();
    scheduleSave();
};
$('options').oninput = () => {
    page.options = $('options').value;
    scheduleCompile();
    scheduleSave();
};
$('examples').onchange = () => {
    if ($('examples').value) {
        loadExample($('examples').value);
    }
};

let saveTimer = null;

function scheduleSave() {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(() => {
        const kept = {
            mode: page.mode,
            options: page.options,
            tabs: page.tabs.filter((tab) => 'text' in tab),
        };
        try {
            localStorage.setItem(STORAGE_KEY, JSON.stringify(kept));
        } catch (e) {
            // storage full or refused: the song stays in the page
        }
    }, SAVE_DELAY_MS);
}

function restore() {
    try {
        const kept = JSON.parse(localStorage.getItem(STORAGE_KEY) || 'null');
        if (kept && Array.isArray(kept.tabs) && kept.tabs.length && kept.tabs.every((t) => typeof t.text === 'string')) {
            page.tabs = kept.tabs.map((t) => ({name: String(t.name), text: t.text}));
            page.options = String(kept.options || '');
            $('options').value = page.options;
            setMode(kept.mode === 'tev' ? 'tev' : 'zarvo');
            return true;
        }
    } catch (e) {
        // a damaged entry: start afresh
    }
    return false;
}

// For the tests: what the editor marks and where the playback is.
window.zarvoPage = {
    markedPlaces: () => markedPlaces((page.mode === 'tev' && page.active === 0 ? converted : editor).state),
    playbackPosition: () => synth.position(),
    selectedText: () => {
        const view = document.activeElement && converted.dom.contains(document.activeElement) ? converted : editor;
        const {from, to} = view.state.selection.main;
        return view.state.sliceDoc(from, to);
    },
    convertedText: () => converted.state.doc.toString(),
    songText: () => page.tabs[0].text,
    playingPlaces: () => playingPlaces((page.mode === 'tev' && page.active === 0 ? converted : editor).state),
    showPlayingAt: async (seconds) => {
        await timedNotes(page.lastSong);
        showPlaying(seconds);
        return window.zarvoPage.playingPlaces();
    },
    settled: async () => {
        clearTimeout(compileTimer);
        await compileNow();
        return page.result && {status: page.result.status, midi: page.result.midi ? Array.from(page.result.midi) : null};
    },
};

async function start() {
    const response = await fetch(new URL('examples.json', baseUrl));
    examples = response.ok ? await response.json() : {};
    const menu = $('examples');
    for (const name of Object.keys(examples)) {
        const option = document.createElement('option');
        option.value = name;
        option.textContent = name;
        menu.append(option);
    }
    if (restore()) {
        showTab(0);
        scheduleCompile();
    } else if ('hello.mml' in examples) {
        menu.value = 'hello.mml';
        loadExample('hello.mml');
    } else {
        showTab(0);
    }
    try {
        await compilerReady;
    } catch (e) {
        $('status').textContent = `the compiler did not load: ${e.message}`;
        $('status').className = 'error';
    }
}

start();
