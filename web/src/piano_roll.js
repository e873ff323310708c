// The piano roll of a compiled song: a lane of pitches for the tracks'
// notes, each track in its own colour, the bar lines, and the drums of MIDI
// channel 10 in a lane of their own below, one row per drum. A playhead shows
// where the playback is; a click asks to play from there.
import {barTicks, secondsAtTick, tickAtSeconds} from './midi_file.js';

const DRUM_CHANNEL = 9;
const PIXELS_PER_QUARTER = 48;
const ROW_MIN = 3; // pixels per semitone
const ROW_MAX = 12;
const DRUM_ROW = 7;
const GAP = 10;
const MARGIN = 4;

function trackColour(index) {
    return `hsl(${(index * 137.5 + 210) % 360}, 65%, 48%)`;
}

// Short songs and narrow ranges are stretched to fill the view; long ones
// scroll.
function layout(song, viewWidth, viewHeight) {
    const notes = [];
    const drums = new Set();
    let low = 127;
    let high = 0;
    for (const track of song.tracks) {
        for (const note of track.notes) {
            notes.push({...note, track: track.index});
            if (note.channel === DRUM_CHANNEL) {
                drums.add(note.key);
            } else {
                low = Math.min(low, note.key);
                high = Math.max(high, note.key);
            }
        }
    }
    if (low > high) {
        low = 60;
        high = 72;
    }
    const drumKeys = [...drums].sort((a, b) => b - a);
    const drumHeight = drumKeys.length ? GAP + drumKeys.length * DRUM_ROW : 0;
    const row = Math.max(ROW_MIN, Math.min(ROW_MAX, Math.floor((viewHeight - drumHeight - 2 * MARGIN) / (high - low + 1))));
    const pitchHeight = MARGIN + (high - low + 1) * row;
    const height = pitchHeight + drumHeight + MARGIN;
    const scale = Math.max(PIXELS_PER_QUARTER / song.division, (viewWidth - 24) / Math.max(1, song.endTick));
    const width = Math.max(1, Math.ceil(song.endTick * scale) + 12);
    return {notes, low, high, row, drumKeys, pitchHeight, height, width, scale};
}

export function makePianoRoll(container, onSeek) {
    const canvas = document.createElement('canvas');
    const playhead = document.createElement('div');
    playhead.className = 'playhead';
    playhead.hidden = true;
    container.append(canvas, playhead);
    let song = null;
    let shape = null;

    function draw(newSong) {
        song = newSong;
        shape = layout(song, container.clientWidth, container.clientHeight);
        const ratio = window.devicePixelRatio || 1;
        canvas.width = shape.width * ratio;
        canvas.height = shape.height * ratio;
        canvas.style.width = `${shape.width}px`;
        canvas.style.height = `${shape.height}px`;
        const g = canvas.getContext('2d');
        g.setTransform(ratio, 0, 0, ratio, 0, 0);
        g.fillStyle = '#fbfbfd';
        g.fillRect(0, 0, shape.width, shape.height);
        // the black keys' rows, darker
        for (let key = shape.low; key <= shape.high; key++) {
            if ([1, 3, 6, 8, 10].includes(key % 12)) {
                g.fillStyle = '#eef0f5';
                g.fillRect(0, MARGIN + (shape.high - key) * shape.row, shape.width, shape.row);
            }
        }
        if (shape.drumKeys.length) {
            g.fillStyle = '#f3efe6';
            g.fillRect(0, shape.pitchHeight + GAP, shape.width, shape.drumKeys.length * DRUM_ROW);
        }
        g.strokeStyle = '#c5c9d6';
        g.lineWidth = 1;
        for (const tick of barTicks(song)) {
            const x = Math.round(tick * shape.scale) + 0.5;
            g.beginPath();
            g.moveTo(x, 0);
            g.lineTo(x, shape.height);
            g.stroke();
        }
        for (const note of shape.notes) {
            const x = note.start * shape.scale;
            const w = Math.max(2, (note.end - note.start) * shape.scale - 1);
            g.fillStyle = trackColour(note.track);
            if (note.channel === DRUM_CHANNEL) {
                const row = shape.drumKeys.indexOf(note.key);
                g.fillRect(x, shape.pitchHeight + GAP + row * DRUM_ROW + 1, Math.min(w, 6), DRUM_ROW - 2);
            } else {
                g.fillRect(x, MARGIN + (shape.high - note.key) * shape.row, w, Math.max(2, shape.row - 1));
            }
        }
    }

    function showPosition(seconds) {
        if (seconds === null || !song) {
            playhead.hidden = true;
            return;
        }
        const x = tickAtSeconds(song, seconds) * shape.scale;
        playhead.hidden = false;
        playhead.style.left = `${x}px`;
        playhead.style.height = `${shape.height}px`;
        const view = container;
        if (x < view.scrollLeft || x > view.scrollLeft + view.clientWidth - 20) {
            view.scrollLeft = Math.max(0, x - 40);
        }
    }

    canvas.addEventListener('click', (event) => {
        if (!song) {
            return;
        }
        const box = canvas.getBoundingClientRect();
        const tick = (event.clientX - box.left) / shape.scale;
        onSeek(secondsAtTick(song, Math.max(0, tick)));
    });

    return {draw, showPosition, clear: () => draw({division: 48, tracks: [], tempos: [], timeSignatures: [], endTick: 0})};
}
