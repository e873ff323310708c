// The General MIDI synthesiser: live playback in an AudioWorklet, and offline
// renders (the WAV download and window.zarvo.render) on the same engine,
// both with the sound font served beside the page or one the user loads.
import {BasicMIDI} from 'spessasynth_core';
import {audioBufferToWav, Sequencer, WorkletSynthesizer} from 'spessasynth_lib';

const RENDER_RATE = 44100;
// What rings on after the last event of a song when it is rendered whole.
const RELEASE_SECONDS = 1.5;

export function makeSynth(baseUrl) {
    const processorUrl = new URL('spessasynth_processor.min.js', baseUrl);
    let soundFontBytes = null;
    let soundFontPromise = null;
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
    }

    // Renders the first `seconds` of a MIDI file (all of it and its release
    // when seconds is not given) in an offline audio context, on the engine
    // that plays live, in the audio worklet's thread.
    async function renderBuffer(midi, seconds) {
        const song = BasicMIDI.fromArrayBuffer(midi.slice().buffer);
        const length = Math.max(1, Math.ceil(RENDER_RATE * (seconds ?? song.duration + RELEASE_SECONDS)));
        const context = new OfflineAudioContext({numberOfChannels: 2, sampleRate: RENDER_RATE, length});
        await context.audioWorklet.addModule(processorUrl);
        const synthesizer = new WorkletSynthesizer(context);
        synthesizer.connect(context.destination);
        await synthesizer.startOfflineRender({
            midiSequence: song,
            soundBankList: [{bankOffset: 0, soundBankBuffer: (await soundFont()).slice(0)}],
            loopCount: 0,
            sequencerOptions: {skipToFirstNoteOn: false},
        });
        return context.startRendering();
    }

    async function render(midi, seconds) {
        const buffer = await renderBuffer(midi, seconds);
        let sum = 0;
        let peak = 0;
        for (let channel = 0; channel < buffer.numberOfChannels; channel++) {
            for (const sample of buffer.getChannelData(channel)) {
                sum += sample * sample;
                peak = Math.max(peak, Math.abs(sample));
            }
        }
        return {rms: Math.sqrt(sum / Math.max(1, buffer.length * buffer.numberOfChannels)), peak};
    }

    async function renderWav(midi) {
        const wav = audioBufferToWav(await renderBuffer(midi));
        return new Uint8Array(await wav.arrayBuffer());
    }

    async function liveSynth() {
        if (!live) {
            const context = new AudioContext();
            await context.audioWorklet.addModule(processorUrl);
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
