// Reads a Standard MIDI File into what the piano roll draws: the notes of each
// track with their start and end in ticks, the tempo map and the time
// signatures. A file that ends early keeps what was read before its end.

const DEFAULT_TEMPO = 500000; // microseconds per quarter note

function readVariable(bytes, at) {
    let value = 0;
    for (let i = 0; i < 4 && at.i < bytes.length; i++) {
        const byte = bytes[at.i++];
        value = value * 128 + (byte & 0x7f);
        if (!(byte & 0x80)) {
            break;
        }
    }
    return value;
}

function readTrack(bytes, start, end, song, trackIndex) {
    const track = {index: trackIndex, name: '', notes: []};
    const sounding = new Map(); // channel * 128 + key -> the notes started, oldest first
    const at = {i: start};
    let tick = 0;
    let status = 0;
    while (at.i < end) {
        tick += readVariable(bytes, at);
        if (at.i >= end) {
            break;
        }
        if (bytes[at.i] & 0x80) {
            status = bytes[at.i++];
        }
        if (status === 0xff) {
            const type = bytes[at.i++];
            const length = readVariable(bytes, at);
            const data = bytes.subarray(at.i, Math.min(at.i + length, end));
            at.i += length;
            if (type === 0x51 && data.length === 3) {
                song.tempos.push({tick, microseconds: (data[0] << 16) | (data[1] << 8) | data[2]});
            } else if (type === 0x58 && data.length >= 2) {
                song.timeSignatures.push({tick, numerator: data[0], denominator: 2 ** data[1]});
            } else if (type === 0x03 && !track.name) {
                track.name = new TextDecoder('latin1').decode(data);
            }
            status = 0;
        } else if (status === 0xf0 || status === 0xf7) {
            at.i += readVariable(bytes, at);
            status = 0;
        } else if (status >= 0x80) {
            const kind = status & 0xf0;
            const channel = status & 0x0f;
            const first = bytes[at.i++];
            const second = kind === 0xc0 || kind === 0xd0 ? 0 : bytes[at.i++];
            const slot = channel * 128 + first;
            if (kind === 0x90 && second > 0) {
                const note = {channel, key: first, velocity: second, start: tick, end: tick};
                track.notes.push(note);
                if (!sounding.has(slot)) {
                    sounding.set(slot, []);
                }
                sounding.get(slot).push(note);
            } else if (kind === 0x80 || kind === 0x90) {
                const open = sounding.get(slot);
                if (open && open.length) {
                    open.shift().end = tick;
                }
            }
        } else {
            break; // data without a status: the rest cannot be read
        }
        song.endTick = Math.max(song.endTick, tick);
    }
    for (const open of sounding.values()) {
        for (const note of open) {
            note.end = tick;
        }
    }
    return track;
}

export function readMidiFile(bytes) {
    const song = {division: 48, tracks: [], tempos: [], timeSignatures: [], endTick: 0};
    if (bytes.length < 14 || String.fromCharCode(...bytes.subarray(0, 4)) !== 'MThd') {
        return song;
    }
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const division = view.getUint16(12);
    song.division = division & 0x8000 ? 48 : division || 48;
    let at = 8 + view.getUint32(4);
    while (at + 8 <= bytes.length) {
        const id = String.fromCharCode(...bytes.subarray(at, at + 4));
        const length = view.getUint32(at + 4);
        const end = Math.min(at + 8 + length, bytes.length);
        if (id === 'MTrk') {
            song.tracks.push(readTrack(bytes, at + 8, end, song, song.tracks.length));
        }
        at = end;
    }
    song.tempos.sort((a, b) => a.tick - b.tick);
    song.timeSignatures.sort((a, b) => a.tick - b.tick);
    return song;
}

// The tempo map as spans: from tick, from second, seconds per tick.
function tempoSpans(song) {
    const spans = [{tick: 0, seconds: 0, perTick: DEFAULT_TEMPO / 1e6 / song.division}];
    for (const change of song.tempos) {
        const last = spans[spans.length - 1];
        const seconds = last.seconds + (change.tick - last.tick) * last.perTick;
        const span = {tick: change.tick, seconds, perTick: change.microseconds / 1e6 / song.division};
        if (change.tick === last.tick) {
            spans[spans.length - 1] = span;
        } else {
            spans.push(span);
        }
    }
    return spans;
}

export function secondsAtTick(song, tick) {
    const spans = tempoSpans(song);
    let span = spans[0];
    for (const s of spans) {
        if (s.tick <= tick) {
            span = s;
        }
    }
    return span.seconds + (tick - span.tick) * span.perTick;
}

export function tickAtSeconds(song, seconds) {
    const spans = tempoSpans(song);
    let span = spans[0];
    for (const s of spans) {
        if (s.seconds <= seconds) {
            span = s;
        }
    }
    return span.tick + (seconds - span.seconds) / span.perTick;
}

// The ticks of the bar lines up to the end of the song (4/4 until a time
// signature says otherwise).
export function barTicks(song) {
    const bars = [];
    const signatures = song.timeSignatures.length ? song.timeSignatures : [];
    let numerator = 4;
    let denominator = 4;
    let next = 0;
    let tick = 0;
    const end = Math.max(song.endTick, 1);
    while (tick <= end && bars.length < 100000) {
        while (next < signatures.length && signatures[next].tick <= tick) {
            numerator = signatures[next].numerator || 4;
            denominator = signatures[next].denominator || 4;
            next++;
        }
        bars.push(tick);
        tick += Math.max(1, Math.round((song.division * 4 * numerator) / denominator));
    }
    return bars;
}
