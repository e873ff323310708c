// The playground in a real browser (Debian's chromium through puppeteer-core),
// served on the loopback address as scripts/playground.sh serves it:
//     ZARVO_NATIVE=build ZARVO_SITE=build-web node --test web/tests/
// The native zarvo and zarvoize of ZARVO_NATIVE are the reference for what the
// page's WebAssembly build must write, byte for byte.
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';
import {serve} from '../serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const nativeDir = path.resolve(root, process.env.ZARVO_NATIVE || 'build');
const siteDir = path.resolve(root, process.env.ZARVO_SITE || 'build-web');
const screenshot = path.resolve(root, process.env.ZARVO_SCREENSHOT || 'build/playground.png');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const examplesDir = path.join(root, 'examples');
const exampleNames = fs.readdirSync(examplesDir).filter((name) => name.endsWith('.mml')).sort();

let server;
let origin;
let browser;
let page;
const requests = [];
const failures = [];

// The native program run in a fresh directory holding the example files, in
// the environment the page gives its programs.
function runNative(program, args, extraFiles = {}) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvo-page-'));
    try {
        for (const name of exampleNames) {
            fs.copyFileSync(path.join(examplesDir, name), path.join(dir, name));
        }
        for (const [name, text] of Object.entries(extraFiles)) {
            fs.writeFileSync(path.join(dir, name), text);
        }
        // the page runs its programs with the language of the browser, English here
        const run = spawnSync(path.join(nativeDir, program), args,
                              {cwd: dir, env: {TMP: dir, LANG: 'en_US.UTF-8'}, encoding: 'buffer'});
        const files = {};
        for (const name of fs.readdirSync(dir)) {
            files[name] = fs.readFileSync(path.join(dir, name));
        }
        // Every MIDI file written is read back by an independent reader.
        for (const name of Object.keys(files).filter((n) => /\.mid$/i.test(n))) {
            execFileSync('midicsv', [path.join(dir, name), os.devNull], {stdio: 'pipe'});
        }
        return {status: run.status, stdout: run.stdout.toString('utf8'), files};
    } finally {
        fs.rmSync(dir, {recursive: true, force: true});
    }
}

const exampleText = (name) => fs.readFileSync(path.join(examplesDir, name), 'utf8');

function otherExamples(name) {
    const files = {};
    for (const other of exampleNames.filter((n) => n !== name)) {
        files[other] = exampleText(other);
    }
    return files;
}

async function settled() {
    return page.evaluate(() => window.zarvoPage.settled());
}

// Types into the editor as a person does: everything selected, then the keys.
async function typeSong(text) {
    await page.focus('#editor .cm-content');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
    return settled();
}

async function chooseExample(name) {
    await page.select('#examples', name);
    return settled();
}

before(async () => {
    assert.ok(fs.existsSync(path.join(siteDir, 'index.html')), `no built site in ${siteDir}`);
    ({server, url: origin} = await serve(siteDir));
    browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--lang=en-US',
               '--no-first-run', '--disable-background-networking', '--disable-component-update'],
    });
    page = await browser.newPage();
    await page.setViewport({width: 1400, height: 860});
    page.on('request', (request) => requests.push(request.url()));
    page.on('requestfailed', (request) => failures.push(`${request.url()}: failed`));
    page.on('response', (response) => response.status() >= 400 && failures.push(`${response.url()}: ${response.status()}`));
    page.on('pageerror', (error) => failures.push(`page error: ${error.message}`));
    await page.goto(origin);
    await page.evaluate(() => window.zarvo.ready);
});

after(async () => {
    if (browser) {
        await browser.close();
    }
    if (server) {
        server.close();
    }
});

describe('the compiler in the page', () => {
    const runs = exampleNames.flatMap((name) => [[name, []], ...(name.startsWith('tev_') ? [[name, ['/Y1']]] : [])]);
    for (const [name, options] of runs) {
        test(`${options.join(' ')} ${name} writes the native bytes`, async () => {
            const native = runNative('zarvo', [...options, name]);
            const midiName = name.replace(/\.mml$/, '.MID');
            const made = await page.evaluate(async (request) => {
                const result = await window.zarvo.compile(request);
                return {status: result.status, midi: result.midi && Array.from(result.midi), name: result.midiName};
            }, {source: exampleText(name), name, files: otherExamples(name), options});
            assert.equal(made.status, native.status);
            if (native.status === 0) {
                assert.equal(made.name, midiName);
                assert.deepEqual(Buffer.from(made.midi), native.files[midiName]);
            } else {
                // a song of the Tev dialect without /Y1
                assert.ok(name.startsWith('tev_'), `native status ${native.status}`);
                assert.equal(made.midi, null);
            }
        });
    }

    test('a song with errors gives no file and the reports of the native run', async () => {
        const source = 'P: c o10 d;\nP: @300 e;\n';
        const native = runNative('zarvo', ['--message-format=json', 'song.mml'], {'song.mml': source});
        const expected = native.stdout.trim().split('\n').map((line) => JSON.parse(line))
            .map(({severity, code, line, column, length, text}) => ({severity, code, line, column, length, text}));
        const result = await page.evaluate((s) => window.zarvo.compile({source: s}), source);
        assert.equal(result.status, 2);
        assert.equal(result.midi, null);
        assert.deepEqual(result.messages.map(({severity, code, line, column, length, text}) =>
            ({severity, code, line, column, length, text})), expected);
        assert.deepEqual(result.messages.map((m) => m.file), ['song.mml', 'song.mml']);
    });

    test('includes come from the files given beside the song', async () => {
        const result = await page.evaluate(() => window.zarvo.compile({
            source: 'N:part.mml;\nP: M1;\n', files: {'part.mml': 'M: 1, c d e;\n'}}));
        const native = runNative('zarvo', ['song.mml'], {'song.mml': 'N:part.mml;\nP: M1;\n', 'part.mml': 'M: 1, c d e;\n'});
        assert.equal(result.status, 0);
        assert.deepEqual(Buffer.from(Object.values(result.midi)), native.files['song.MID']);
    });
});

describe('the editor', () => {
    // The compiler counts bytes; the editor counts characters: the Japanese
    // comment moves the byte column away from the character column. A
    // warning still gives a file, and its mark is of its own kind.
    const cases = [
        {source: 'P: @300 c d e;', line: 1, column: 7, text: '0', heading: '[Error 020]'},
        {source: 'P: c d e;\nP: c o10 d;', line: 2, column: 8, text: '0', heading: '[Error 020]'},
        {source: 'P: c :: ドレミ :: @300 d;', line: 1, column: 19, text: '0', heading: '[Error 020]'},
        {source: 'P: c, d e;', line: 1, column: 10, text: ';', heading: '[Warning 001]'},
    ];
    for (const {source, line, column, text, heading} of cases) {
        test(`typing ${JSON.stringify(source)} marks ${heading} at ${line}:${column}`, async () => {
            const outcome = await typeSong(source);
            const warning = heading.startsWith('[Warning');
            assert.equal(outcome.status, warning ? 0 : 2);
            assert.equal(outcome.midi !== null, warning);
            const places = await page.evaluate(() => window.zarvoPage.markedPlaces());
            assert.deepEqual(places, [{line, column, length: 1, text}]);
            const mark = warning ? '#editor .cm-zarvo-warning' : '#editor .cm-zarvo-error';
            assert.equal(await page.$eval(mark, (e) => e.textContent), text);
            const shown = await page.$$eval('#messages li', (items) => items.map((item) => item.textContent));
            assert.equal(shown.length, 1);
            assert.ok(shown[0].startsWith(heading + ' '), shown[0]);
        });
    }

    // Of a line longer than 256 bytes the compiler gives an excerpt around
    // the place: the panel marks the right character in it and shows where it
    // is cut, while the editor marks the place in the whole line.
    test('a mistake at the end of a long line is marked in the excerpt the panel shows', async () => {
        const source = `P: c :: ${'ドレミ'.repeat(40)} :: @300 d;`;
        const outcome = await typeSong(source);
        assert.equal(outcome.status, 2);
        const column = source.indexOf('@300') + 4;
        assert.deepEqual(await page.evaluate(() => window.zarvoPage.markedPlaces()),
                         [{line: 1, column, length: 1, text: '0'}]);
        const shown = await page.$eval('#messages li pre', (pre) => ({
            text: pre.textContent, mark: pre.querySelector('mark').textContent,
            before: pre.querySelector('mark').previousSibling.textContent,
        }));
        assert.equal(shown.mark, '0');
        assert.ok(shown.text.startsWith('…'), shown.text);
        assert.ok(source.endsWith(shown.text.slice(1)), shown.text);
        assert.ok(shown.text.length < source.length, shown.text);
        assert.ok(shown.before.endsWith(':: @30'), shown.before);
    });

    test('clicking a message selects its place', async () => {
        await typeSong('P: c d e;\nP: c o10 d;');
        await page.click('#messages li');
        const selected = await page.evaluate(() => window.zarvoPage.selectedText());
        assert.equal(selected, '0');
    });

    test('in Tev mode a mistake is marked in the converted text, where zarvo reports it', async () => {
        await chooseExample('tev_song.mml');
        const tev = 'P: o4 c d e o12 c;';
        const outcome = await typeSong(tev);
        assert.equal(outcome.status, 2);
        const converted = runNative('zarvoize', ['tev.mml', 'converted.mml'], {'tev.mml': tev});
        const text = converted.files['converted.mml'].toString('utf8');
        assert.equal(await page.evaluate(() => window.zarvoPage.convertedText()), text);
        const report = JSON.parse(runNative('zarvo', ['--message-format=json', 'converted.mml'],
                                            {'converted.mml': text}).stdout.split('\n')[0]);
        const places = await page.evaluate(() => window.zarvoPage.markedPlaces());
        assert.deepEqual(places, [{line: report.line, column: report.column, length: 1,
                                   text: text.split('\n')[report.line - 1][report.column - 1]}]);
        assert.equal(await page.$$eval('#editor .cm-zarvo-error', (marks) => marks.length), 0);
        assert.equal(await page.$$eval('#converted .cm-zarvo-error', (marks) => marks.length), 1);
    });

    test('an example in the Tev dialect is converted as zarvoize converts it and compiled', async () => {
        const outcome = await chooseExample('tev_song.mml');
        assert.equal(await page.$eval('#mode', (e) => e.value), 'tev');
        const native = runNative('zarvoize', ['tev_song.mml', 'converted.mml']);
        assert.equal(native.status, 0);
        const shown = await page.evaluate(() => window.zarvoPage.convertedText());
        assert.equal(shown, native.files['converted.mml'].toString('utf8'));
        const compiled = runNative('zarvo', ['converted.mml'], {'converted.mml': shown});
        assert.deepEqual(Buffer.from(outcome.midi), compiled.files['converted.MID']);
        const converted = await page.evaluate((s) => window.zarvo.convert(s), exampleText('tev_song.mml'));
        assert.equal(converted.status, 0);
        assert.equal(converted.text, shown);
    });
});

describe('the controls', () => {
    // What a click on a download button hands to the browser: the file's name
    // and bytes.
    async function downloaded(button) {
        await page.evaluate(() => {
            window.lastDownload = null;
            HTMLAnchorElement.prototype.click = function () {
                window.lastDownload = {name: this.download, href: this.href};
            };
        });
        await page.click(button);
        await page.waitForFunction(() => window.lastDownload !== null, {timeout: 60000});
        return page.evaluate(async () => {
            const {name, href} = window.lastDownload;
            return {name, bytes: Array.from(new Uint8Array(await (await fetch(href)).arrayBuffer()))};
        });
    }

    test('MID downloads the compiled file and WAV a render of it', async () => {
        await chooseExample('hello.mml');
        const native = runNative('zarvo', ['hello.mml']);
        const mid = await downloaded('#download-mid');
        assert.equal(mid.name, 'song.MID');
        assert.deepEqual(Buffer.from(mid.bytes), native.files['hello.MID']);
        const wav = Buffer.from((await downloaded('#download-wav')).bytes);
        assert.equal(wav.toString('latin1', 0, 4), 'RIFF');
        assert.equal(wav.toString('latin1', 8, 12), 'WAVE');
        assert.equal(wav.readUInt32LE(4), wav.length - 8);
        // hello.mml lasts 4.8 s at 100 beats a minute; the render adds the release
        const channels = wav.readUInt16LE(22);
        const rate = wav.readUInt32LE(24);
        const bits = wav.readUInt16LE(34);
        const seconds = (wav.length - 44) / (channels * rate * bits / 8);
        assert.ok(seconds > 4.8 && seconds < 8, `${seconds} s`);
    });

    test('the options field is given to the compiler', async () => {
        await chooseExample('hello.mml');
        await page.click('#options');
        await page.keyboard.type('/F0 /D96');
        const outcome = await settled();
        const native = runNative('zarvo', ['/F0', '/D96', 'hello.mml']);
        assert.deepEqual(Buffer.from(outcome.midi), native.files['hello.MID']);
        await page.click('#options', {clickCount: 3});
        await page.keyboard.press('Backspace');
        await settled();
    });

    test('an example that includes another opens it as a tab and compiles with it', async () => {
        const outcome = await chooseExample('macro_song.mml');
        const tabs = await page.$$eval('#tabs button:not(.close)', (b) => b.map((x) => x.textContent));
        const include = exampleText('macro_song.mml').match(/^N:([^;]+);/m)[1];
        assert.ok(exampleNames.includes(include), include);
        assert.deepEqual(tabs.slice(0, 2), ['song.mml', include]);
        const native = runNative('zarvo', ['macro_song.mml']);
        assert.deepEqual(Buffer.from(outcome.midi), native.files['macro_song.MID']);
    });

    test('a MIDI file opened beside the song is imported as the native build imports it', async () => {
        const beat = runNative('zarvo', ['hello.mml']).files['hello.MID'];
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvo-open-'));
        try {
            fs.writeFileSync(path.join(dir, 'beat.mid'), beat);
            const song = 'N:beat.mid,1;\nP: c;';
            await typeSong(song);
            const input = await page.$('#tabs input[type=file]');
            await input.uploadFile(path.join(dir, 'beat.mid'));
            await page.waitForFunction(() => [...document.querySelectorAll('#tabs button')]
                .some((b) => b.textContent === 'beat.mid'));
            const outcome = await settled();
            const native = runNative('zarvo', ['song.mml'], {'song.mml': song, 'beat.mid': beat});
            assert.equal(native.status, 0);
            assert.deepEqual(Buffer.from(outcome.midi), native.files['song.MID']);
        } finally {
            fs.rmSync(dir, {recursive: true, force: true});
        }
        await chooseExample('hello.mml');
    });

    test('a sound font of the user\'s own is used for what plays next', async () => {
        await chooseExample('hello.mml');
        const input = await page.$('#soundfont');
        await input.uploadFile('/usr/share/sounds/sf2/TimGM6mb.sf2');
        await page.waitForFunction(() => document.querySelector('#status').textContent === 'sound font: TimGM6mb.sf2');
        const level = await page.evaluate(async () => {
            const result = await window.zarvo.compile({source: 'P: o4 c1;'});
            return window.zarvo.render(result.midi, 1);
        });
        assert.ok(level.rms > 0.002, JSON.stringify(level));
    });

    test('the song is kept in the browser and comes back after a reload', async () => {
        await typeSong('P: c d e f g a b;');
        await page.waitForFunction(() => (localStorage.getItem('zarvo-playground') || '').includes('a b;'));
        await page.reload();
        await page.evaluate(() => window.zarvo.ready);
        const outcome = await settled();
        assert.equal(outcome.status, 0);
        assert.equal(await page.evaluate(() => window.zarvoPage.songText()), 'P: c d e f g a b;');
    });
});

describe('sound', () => {
    const cases = [
        {name: 'a melody', source: exampleText('hello.mml'), audible: true},
        {name: 'rests only', source: 'P: r1 r1;', audible: false},
    ];
    for (const {name, source, audible} of cases) {
        test(`an offline render of ${name} is ${audible ? 'heard' : 'silent'}`, async () => {
            const level = await page.evaluate(async (s) => {
                const result = await window.zarvo.compile({source: s});
                return window.zarvo.render(result.midi, 2);
            }, source);
            if (audible) {
                assert.ok(level.rms > 0.002 && level.peak > 0.02 && level.peak < 2, JSON.stringify(level));
            } else {
                assert.deepEqual(level, {rms: 0, peak: 0});
            }
        });
    }

    // hello.mml: 100 beats a minute, 48 ticks a beat throughout.
    const secondsPerTick = 0.6 / 48;
    for (const seconds of [0.1, 0.65, 1.3, 2.5]) {
        test(`the notes sounding at ${seconds} s are marked where the source wrote them`, async () => {
            const native = runNative('zarvo', ['--events=json', 'hello.mml']);
            const sounding = native.stdout.split('\n').filter((line) => line.startsWith('{'))
                .map((line) => JSON.parse(line))
                .filter((e) => e.type === 'note' && e.tick * secondsPerTick <= seconds &&
                               seconds < (e.tick + e.length) * secondsPerTick);
            assert.ok(sounding.length > 0);
            const expected = [...new Set(sounding.map((e) => `${e.line}:${e.column}:${e.name[0].toLowerCase()}`))].sort();
            await chooseExample('hello.mml');
            const places = await page.evaluate((s) => window.zarvoPage.showPlayingAt(s), seconds);
            // hello.mml is ASCII: a byte column is a character column
            assert.deepEqual(places.map((p) => `${p.line}:${p.column}:${p.text[0].toLowerCase()}`).sort(), expected);
            assert.equal(await page.$$eval('#editor .cm-zarvo-playing', (marks) => marks.length), expected.length);
        });
    }

    test('the notes of an included file are marked in its own tab', async () => {
        const song = 'N:drums.mml;\nP: T120 c1;';
        const drums = 'P: ,d e;';
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvo-include-'));
        try {
            fs.writeFileSync(path.join(dir, 'drums.mml'), drums);
            await typeSong(song);
            await (await page.$('#tabs input[type=file]')).uploadFile(path.join(dir, 'drums.mml'));
            await page.waitForFunction(() => [...document.querySelectorAll('#tabs button.active')]
                .some((b) => b.textContent === 'drums.mml'));
            assert.equal((await settled()).status, 0);
            // 120 beats a minute, 48 ticks a beat: at 0.6 s the e of drums.mml sounds, with the c
            const native = runNative('zarvo', ['--events=json', 'song.mml'], {'song.mml': song, 'drums.mml': drums});
            const at = 0.6;
            const sounding = native.stdout.split('\n').filter((line) => line.startsWith('{'))
                .map((line) => JSON.parse(line))
                .filter((e) => e.type === 'note' && e.tick * 0.5 / 48 <= at && at < (e.tick + e.length) * 0.5 / 48);
            assert.deepEqual(sounding.map((e) => [path.basename(e.file), e.name]).sort(),
                             [['drums.mml', 'E4'], ['song.mml', 'C4']]);
            const inDrums = sounding.find((e) => e.file.endsWith('drums.mml'));
            assert.deepEqual(await page.evaluate((s) => window.zarvoPage.showPlayingAt(s), at),
                             [{line: inDrums.line, column: inDrums.column, text: 'e'}]);
            await page.click('#tabs button');
            assert.deepEqual(await page.evaluate((s) => window.zarvoPage.showPlayingAt(s), at),
                             [{line: 2, column: song.split('\n')[1].indexOf('c1') + 1, text: 'c1'}]);
        } finally {
            fs.rmSync(dir, {recursive: true, force: true});
        }
    });

    test('Play starts the live synthesiser, which advances, and the playhead follows it', async () => {
        await chooseExample('band.mml');
        await page.click('#play');
        await page.waitForFunction(() => window.zarvoPage.playbackPosition() > 0.2, {timeout: 30000});
        const first = await page.evaluate(() => window.zarvoPage.playbackPosition());
        await page.waitForFunction((t) => window.zarvoPage.playbackPosition() > t + 0.3, {timeout: 30000}, first);
        assert.equal(await page.$eval('#roll .playhead', (e) => e.hidden), false);
        await page.waitForFunction(() => window.zarvoPage.playingPlaces().length > 0, {timeout: 10000});
        // a click in the piano roll plays from there: the playhead jumps to it
        await page.evaluate(() => {
            document.querySelector('#roll').scrollLeft = 0;
        });
        const box = await page.$eval('#roll canvas', (c) => {
            const r = c.getBoundingClientRect();
            return {x: r.left, y: r.top, height: r.height, visible: c.parentElement.clientWidth};
        });
        const x = Math.round(box.visible * 0.6);
        const before = await page.evaluate(() => window.zarvoPage.playbackPosition());
        await page.mouse.click(box.x + x, box.y + box.height / 2);
        await page.waitForFunction((at) => {
            const left = parseFloat(document.querySelector('#roll .playhead').style.left);
            return left >= at - 2 && left < at + 60;
        }, {timeout: 10000}, x);
        assert.ok(await page.evaluate(() => window.zarvoPage.playbackPosition()) > before);
        await page.click('#stop');
        await page.waitForFunction(() => window.zarvoPage.playbackPosition() === null, {timeout: 10000});
        assert.deepEqual(await page.evaluate(() => window.zarvoPage.playingPlaces()), []);
    });

    test('while the source has a mistake, Play plays the last song that compiled, and nothing downloads', async () => {
        await chooseExample('hello.mml');
        await typeSong('P: c d @300 e;');
        assert.deepEqual(await page.$$eval('#play, #download-mid, #download-wav', (b) => b.map((x) => x.disabled)),
                         [false, true, true]);
        await page.click('#play');
        await page.waitForFunction(() => window.zarvoPage.playbackPosition() > 0.3, {timeout: 30000});
        assert.deepEqual(await page.evaluate(() => window.zarvoPage.playingPlaces()), []);
        await page.click('#stop');
    });
});

describe('the page as a whole', () => {
    test('a screenshot with a song and a message', async () => {
        await chooseExample('band.mml');
        await page.focus('#editor .cm-content');
        await page.keyboard.down('Control');
        await page.keyboard.press('End');
        await page.keyboard.up('Control');
        await page.keyboard.type('\nP: o4 l8 @300 c d e;');
        await settled();
        await page.$eval('#editor .cm-zarvo-error', (e) => e.scrollIntoView({block: 'center'}));
        await page.screenshot({path: screenshot});
        assert.ok(fs.statSync(screenshot).size > 10000);
    });

    test('every request went to the page\'s own server, and none failed', () => {
        assert.ok(requests.some((url) => url.endsWith('/wasm/zarvo.wasm')), 'the compiler was loaded');
        assert.ok(requests.some((url) => url.endsWith('/soundfont/default.sf2')), 'the sound font was loaded');
        const elsewhere = requests.filter((url) => !url.startsWith(origin) && !url.startsWith('blob:') &&
                                                   !url.startsWith('data:'));
        assert.deepEqual(elsewhere, []);
        assert.deepEqual(failures, []);
    });
});
