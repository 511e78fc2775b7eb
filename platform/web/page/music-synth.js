// The music's synthesiser as the page makes it, with the desktop's own
// settings and level, shared by the page's audio worklet and the tests that
// render the music offline under node: one place for how the piece sounds.
(function (scope) {
    'use strict';

    // As the desktop makes its FluidSynth: 64 voices (the piece sounds 29 at
    // most), and the music's level in the mix, 31 steps of 128 on a scale
    // whose top is the synthesiser's gain of 1.2, which puts a whole round
    // at about -26 dBFS RMS with the explosions 6 dB above it. Everything
    // else is FluidSynth's own default, reverb and chorus among it, as there.
    var settings = { polyphony: 64, initialGain: (31 * 1.2) / 128 };

    // A synthesiser of js-synthesizer's (given as JSSynth, once it is ready)
    // rendering at this rate, with nothing loaded.
    function makesynth(JSSynth, rate) {
        var synth = new JSSynth.Synthesizer();
        synth.init(rate, settings);
        return synth;
    }

    // Starts the piece (an ArrayBuffer of a MIDI file) from its beginning,
    // round after round for ever: the player goes from the piece's end
    // straight to its start on the same frame, so the rounds follow with no
    // gap, however long the page runs. A piece already playing is dropped.
    function playforever(synth, piece) {
        return synth
            .resetPlayer()
            .then(function () {
                return synth.addSMFDataToPlayer(piece);
            })
            .then(function () {
                synth.setPlayerLoop(-1);
                return synth.playPlayer();
            });
    }

    var made = { settings: settings, makesynth: makesynth, playforever: playforever };
    if (typeof module === 'object' && module.exports) module.exports = made;
    else scope.orbivanemusicsynth = made;
})(globalThis);
