// The music's audio worklet: FluidSynth (js-synthesizer, loaded into the
// worklet before this) renders the piece block by block on the browser's
// audio thread, so a slow frame of the game never makes the music stutter.
// The page posts the soundfont once, then the piece; the worklet says when
// the piece plays, and each problem once, for the page to say in its console.
'use strict';

class Orbivanemusic extends AudioWorkletProcessor {
    constructor() {
        super();
        this.synth = null;
        const JSSynth = AudioWorkletGlobalScope.JSSynth;
        const music = globalThis.orbivanemusicsynth;
        // The synthesiser is made once FluidSynth is ready and its soundfont
        // loaded; a piece posted before then waits for it.
        let soundfontgiven;
        const soundfont = new Promise((resolve) => {
            soundfontgiven = resolve;
        });
        this.ready = JSSynth.Synthesizer.waitForWasmInitialized()
            .then(() => {
                // FluidSynth's messages stay out of the page's console: in
                // WebAssembly it calls every file it loads from memory an
                // error of a stub. What the music lacks comes back to the
                // page, which says it once.
                JSSynth.disableLogging();
                return soundfont;
            })
            .then((bytes) => {
                const synth = music.makesynth(JSSynth, sampleRate);
                return synth.loadSFont(bytes).then(() => synth);
            });
        this.ready.then(
            (synth) => {
                this.synth = synth;
            },
            (why) => this.say('soundfont', String(why))
        );
        this.port.onmessage = (event) => {
            const message = event.data;
            if (message.soundfont) soundfontgiven(message.soundfont);
            if (message.piece) {
                this.ready
                    .then((synth) => music.playforever(synth, message.piece))
                    .then(() => this.port.postMessage({ playing: true }))
                    .catch((why) => this.say('piece', String(why)));
            }
        };
    }

    say(what, why) {
        this.port.postMessage({ failed: what, why: why });
    }

    // Silence until the synthesiser is made; the player moves on only as
    // the synthesiser renders, so the piece starts where the page first
    // hears it.
    process(inputs, outputs) {
        const out = outputs[0];
        if (this.synth !== null && out.length >= 2) this.synth.render(out);
        return true;
    }
}

registerProcessor('orbivane-music', Orbivanemusic);
