// The compiler and the converter of the page: zarvo and zarvoize in
// WebAssembly, each run on files in memory, as on the command line in a
// directory of their own.
import {makeProgram, runProgram} from './run_program.js';

const SONG_DIR = '/song';
const MIDI_NAME = /\.(mid|std|mff)$/i;

async function loadProgram(baseUrl, name) {
    const factory = (await import(new URL(`wasm/${name}.js`, baseUrl).href)).default;
    const response = await fetch(new URL(`wasm/${name}.wasm`, baseUrl));
    if (!response.ok) {
        throw new Error(`wasm/${name}.wasm: ${response.status}`);
    }
    return makeProgram(factory, await WebAssembly.compile(await response.arrayBuffer()));
}

// The language of the messages follows the browser's first choice: Japanese,
// else English (a reader who prefers English but also lists Japanese gets English).
export function messageLocale(languages) {
    const first = (languages || [])[0] || '';
    return /^ja\b/i.test(first) ? 'ja_JP.UTF-8' : 'en_US.UTF-8';
}

const decode = (bytes) => new TextDecoder().decode(bytes);

function consoleText(run) {
    return decode(run.stdout) + decode(run.stderr);
}

// A report's file is named as the page names its tabs: relative to the
// song's directory.
function tabName(file) {
    return file.startsWith(SONG_DIR + '/') ? file.slice(SONG_DIR.length + 1) : file;
}

function reportsOf(stdout) {
    const messages = [];
    for (const line of decode(stdout).split('\n')) {
        if (!line.startsWith('{')) {
            continue;
        }
        let report;
        try {
            report = JSON.parse(line);
        } catch (e) {
            continue;
        }
        messages.push({
            severity: report.severity,
            code: report.code,
            file: tabName(report.file || ''),
            line: report.line,
            column: report.column,
            length: report.length,
            text: report.text,
            // Of a long line only an excerpt around the place: sourceOffset
            // bytes of the line come before it.
            source: report.source || '',
            sourceOffset: report.sourceOffset || 0,
            sourceLength: report.sourceLength || 0,
            lineLength: report.lineLength || 0,
        });
    }
    return messages;
}

export async function loadCompiler(baseUrl, locale) {
    const [zarvo, zarvoize] = await Promise.all([loadProgram(baseUrl, 'zarvo'), loadProgram(baseUrl, 'zarvoize')]);
    const env = {LANG: locale, TMP: '/tmp'};

    // source: the text of the song, saved as name; files: the other files of
    // the song's directory (includes, imported MIDI files), name -> text or
    // bytes; options: command-line words, given before the song's name.
    async function compile({source = '', name = 'song.mml', files = {}, options = []} = {}) {
        const given = {...files, [name]: source};
        const started = performance.now();
        const run = await runProgram(zarvo, {
            args: ['--message-format=json', ...options, name],
            files: given,
            cwd: SONG_DIR,
            env,
        });
        const milliseconds = performance.now() - started;
        const made = Object.keys(run.files).filter((file) => MIDI_NAME.test(file) && !(file in given));
        return {
            status: run.status,
            midi: made.length ? run.files[made[0]] : null,
            midiName: made.length ? made[0] : null,
            messages: reportsOf(run.stdout),
            console: consoleText(run),
            milliseconds,
        };
    }

    // The notes of the song as the compiler lists them, each with the place
    // in the source that made it (file, line, byte column); the same request
    // as compile's.
    async function listNotes({source = '', name = 'song.mml', files = {}, options = []} = {}) {
        const run = await runProgram(zarvo, {
            args: ['--events=json', '--message-format=json', ...options, name],
            files: {...files, [name]: source},
            cwd: SONG_DIR,
            env,
        });
        const notes = [];
        for (const line of decode(run.stdout).split('\n')) {
            if (!line.startsWith('{"track"')) {
                continue;
            }
            try {
                const event = JSON.parse(line);
                if (event.type === 'note' && event.line > 0) {
                    notes.push({tick: event.tick, length: event.length, file: tabName(event.file || ''),
                                line: event.line, column: event.column});
                }
            } catch (e) {
                // a line cut short: the others still count
            }
        }
        return notes;
    }

    // Rewrites a source of the Tev dialect into the one zarvo reads.
    async function convert(tevSource = '') {
        const run = await runProgram(zarvoize, {
            args: ['tev.mml', 'converted.mml'],
            files: {'tev.mml': tevSource},
            cwd: SONG_DIR,
            env,
        });
        const converted = run.files['converted.mml'];
        return {status: run.status, text: converted ? decode(converted) : '', console: consoleText(run)};
    }

    return {compile, convert, listNotes};
}
