// The piano roll's reader of MIDI files: notes with their ticks, the tempo
// map in seconds, and the bar lines.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {barTicks, readMidiFile, secondsAtTick, tickAtSeconds} from '../src/midi_file.js';

function chunk(id, bytes) {
    const length = bytes.length;
    return [...Buffer.from(id, 'latin1'), length >>> 24, (length >>> 16) & 255, (length >>> 8) & 255, length & 255,
            ...bytes];
}

function smf(division, ...tracks) {
    return Uint8Array.from([...chunk('MThd', [0, 1, 0, tracks.length, division >> 8, division & 255]),
                            ...tracks.flatMap((t) => chunk('MTrk', t))]);
}

// the end of a track, after its delta time
const END = [0xff, 0x2f, 0];

test('notes pair with their ends: note-off, note-on of velocity 0, running status, the same key twice', () => {
    const song = readMidiFile(smf(48,
        [0, 0xff, 0x03, 4, ...Buffer.from('Lead'), // track name
         0, 0x90, 60, 100, // C on
         24, 64, 90, // running status: E on
         24, 60, 0, // C off as velocity 0
         0, 0x80, 64, 0, // E off
         0, 0x99, 36, 80, // a drum on channel 10
         12, 0x89, 36, 0,
         0, 0x90, 67, 70, 10, 0x90, 67, 71, // G twice, the first one ends first
         20, 0x80, 67, 0, 5, 0x80, 67, 0,
         0, ...END]));
    assert.equal(song.tracks[0].name, 'Lead');
    assert.deepEqual(song.tracks[0].notes.map(({channel, key, start, end}) => [channel, key, start, end]), [
        [0, 60, 0, 48],
        [0, 64, 24, 48],
        [9, 36, 48, 60],
        [0, 67, 60, 90],
        [0, 67, 70, 95],
    ]);
    assert.equal(song.endTick, 95);
});

test('a note left sounding ends with its track, and a file cut short keeps what came before', () => {
    const bytes = smf(96, [0, 0x90, 60, 100, 96, 0xb0, 7, 100, 96, 0xff, 0x2f, 0]);
    assert.deepEqual(readMidiFile(bytes).tracks[0].notes.map((n) => [n.start, n.end]), [[0, 192]]);
    const cut = bytes.subarray(0, bytes.length - 6);
    assert.deepEqual(readMidiFile(cut).tracks[0].notes.map((n) => n.start), [0]);
    assert.deepEqual(readMidiFile(Uint8Array.from([1, 2, 3])).tracks, []);
});

test('the tempo map turns ticks into seconds and back', () => {
    // 120 beats a minute, then 60 from tick 96 (48 ticks a beat)
    const song = readMidiFile(smf(48, [0, 0xff, 0x51, 3, 0x07, 0xa1, 0x20, 96, 0xff, 0x51, 3, 0x0f, 0x42, 0x40, 48,
                                       ...END]));
    const table = [[0, 0], [48, 0.5], [96, 1], [120, 1.5], [144, 2]];
    for (const [tick, seconds] of table) {
        assert.ok(Math.abs(secondsAtTick(song, tick) - seconds) < 1e-9, `tick ${tick}`);
        assert.ok(Math.abs(tickAtSeconds(song, seconds) - tick) < 1e-9, `${seconds} s`);
    }
    // without a tempo: 120 beats a minute
    assert.equal(secondsAtTick(readMidiFile(smf(48, [96, ...END])), 96), 1);
});

test('bar lines follow the time signatures', () => {
    // 4/4 for a bar, then 3/4 (48 ticks a beat; the deltas 192 and 288 in two bytes each)
    const song = readMidiFile(smf(48, [0, 0xff, 0x58, 4, 4, 2, 24, 8, 0x81, 0x40, 0xff, 0x58, 4, 3, 2, 24, 8, 0x82, 0x20,
                                       ...END]));
    assert.deepEqual(barTicks(song), [0, 192, 336, 480]);
    assert.deepEqual(barTicks(readMidiFile(smf(48, [0x81, 0x40, ...END]))), [0, 192]);
});
