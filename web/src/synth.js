// The General MIDI synthesiser: live playback in an AudioWorklet, and offline
// renders (the WAV download and window.zarvo.render) on the same engine,
// both with the sound font served beside the page or one the user loads.
import {audioToWav, BasicMIDI, SoundBankLoader, SpessaSynthProcessor, SpessaSynthSequencer} from 'spessasynth_core';
import {Sequencer, WorkletSynthesizer} from 'spessasynth_lib';

const RENDER_RATE = 44100;
const RENDER_BLOCK = 128;
// A long render gives the page a turn after each slice of this many samples.
const RENDER_SLICE = RENDER_BLOCK * 512;
// What rings on after the last event of a song when it is rendered whole.
const RELEASE_SECONDS = 1.5;

export function makeSynth(baseUrl) {
    let soundFontBytes = null;
    let soundFontPromise = null;
    let parsedBank = null;
    let live = null;
    let liveFont = null;
    let loadedMidi = null;

    function soundFont() {
        if (soundFontBytes) {
            return Promise.resolve(soundFontBytes);
        }
        if (!soundFontPromise) {
            soundFontPromise = fetch(new URL('soundfont/default.sf2', baseUrl)).then(async (response) => {
                if (!response.ok) {
                    throw new Error('the sound font is missing (soundfont/default.sf2)');
                }
                soundFontBytes = await response.arrayBuffer();
                return soundFontBytes;
            });
            soundFontPromise.catch(() => {
                soundFontPromise = null;
            });
        }
        return soundFontPromise;
    }

    // A .sf2 of the user's own replaces the default for what plays next.
    function useSoundFont(bytes) {
        soundFontBytes = bytes;
        parsedBank = null;
    }

    async function bank() {
        const bytes = await soundFont();
        if (!parsedBank || parsedBank.bytes !== bytes) {
            parsedBank = {bytes, bank: SoundBankLoader.fromArrayBuffer(bytes.slice(0))};
        }
        return parsedBank.bank;
    }

    // Renders the first `seconds` of a MIDI file (all of it and its release
    // when seconds is not given) into two channels of samples.
    async function renderSamples(midi, seconds) {
        const song = BasicMIDI.fromArrayBuffer(midi.slice().buffer);
        const synth = new SpessaSynthProcessor(RENDER_RATE, {eventsEnabled: false});
        synth.soundBankManager.addSoundBank(await bank(), 'main');
        await synth.processorInitialized;
        const sequencer = new SpessaSynthSequencer(synth);
        sequencer.skipToFirstNoteOn = false;
        sequencer.loopCount = 0;
        sequencer.loadNewSongList([song]);
        sequencer.play();
        const length = Math.ceil(RENDER_RATE * (seconds ?? song.duration + RELEASE_SECONDS));
        const left = new Float32Array(length);
        const right = new Float32Array(length);
        for (let done = 0; done < length; done += RENDER_BLOCK) {
            sequencer.processTick();
            synth.process(left, right, done, Math.min(RENDER_BLOCK, length - done));
            if (done % RENDER_SLICE < RENDER_BLOCK && done > 0) {
                await new Promise((resolve) => setTimeout(resolve, 0)); // the page stays responsive
            }
        }
        return {left, right, sampleRate: RENDER_RATE};
    }

    async function render(midi, seconds) {
        const {left, right} = await renderSamples(midi, seconds);
        let sum = 0;
        let peak = 0;
        for (const channel of [left, right]) {
            for (const sample of channel) {
                sum += sample * sample;
                peak = Math.max(peak, Math.abs(sample));
            }
        }
        return {rms: Math.sqrt(sum / Math.max(1, left.length * 2)), peak};
    }

    async function renderWav(midi) {
        const {left, right, sampleRate} = await renderSamples(midi);
        return new Uint8Array(audioToWav([left, right], sampleRate));
    }

    async function liveSynth() {
        if (!live) {
            const context = new AudioContext();
            await context.audioWorklet.addModule(new URL('spessasynth_processor.min.js', baseUrl));
            const synthesizer = new WorkletSynthesizer(context);
            synthesizer.connect(context.destination);
            live = {context, synthesizer, sequencer: null};
        }
        const bytes = await soundFont();
        if (liveFont !== bytes) {
            await live.synthesizer.soundBankManager.addSoundBank(bytes.slice(0), 'main');
            await live.synthesizer.isReady;
            liveFont = bytes;
        }
        if (!live.sequencer) {
            live.sequencer = new Sequencer(live.synthesizer, {skipToFirstNoteOn: false});
            live.sequencer.loopCount = 0;
        }
        return live;
    }

    async function play(midi, fromSeconds = 0) {
        const {context, sequencer} = await liveSynth();
        await context.resume();
        if (loadedMidi !== midi) {
            sequencer.loadNewSongList([{binary: midi.slice().buffer, fileName: 'song.mid'}]);
            loadedMidi = midi;
        }
        sequencer.currentTime = fromSeconds;
        sequencer.play();
    }

    function stop() {
        if (live && live.sequencer) {
            live.sequencer.pause();
            live.synthesizer.stopAll(true);
        }
    }

    function seek(seconds) {
        if (live && live.sequencer) {
            live.sequencer.currentTime = seconds;
        }
    }

    // Where the live playback is, in seconds of the song; null when it is not
    // playing.
    function position() {
        if (!live || !live.sequencer || live.sequencer.paused || live.sequencer.isFinished) {
            return null;
        }
        return live.sequencer.currentTime;
    }

    return {render, renderWav, play, stop, seek, position, useSoundFont};
}
