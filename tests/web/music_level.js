// The page's music rendered offline under node, with the page's own
// synthesiser settings (music-synth.js), the soundfont the page fetches and
// the game's piece: a round plays at the desktop's level, -26.2 dBFS RMS
// within half a decibel, the player goes back to the start at 64.0 s, and
// no tenth of a second of two rounds and a bit is silent, the seam included.
// Given the whole soundfont the page's was cut from, the piece is rendered
// with it too, beside, and the two must agree on every sample: the cut keeps
// every preset, zone and sample the piece sounds, each sample's points whole.
//   node music_level.js PACKAGES MUSICSYNTH SOUNDFONT PIECE [WHOLESOUNDFONT]
// Exits 77, with one line, when js-synthesizer cannot be had.
'use strict';
const fs = require('fs');
const path = require('path');

const [packages, musicsynth, soundfontfile, piecefile, wholefile] = process.argv.slice(2).map((a) => path.resolve(a));
const synthesizerdir = path.join(packages, 'node_modules', 'js-synthesizer');
if (!fs.existsSync(path.join(synthesizerdir, 'package.json'))) {
    console.log(`skipped: js-synthesizer is not installed in ${packages} (npm could not fetch it)`);
    process.exit(77);
}
for (const file of [piecefile, wholefile || soundfontfile]) {
    if (!fs.existsSync(file)) {
        console.log(`skipped: ${file} is missing`);
        process.exit(77);
    }
}
// The cut is made from the whole soundfont at hand: missing, it failed.
if (!fs.existsSync(soundfontfile)) {
    console.log(`FAULT: ${soundfontfile} was not made from ${wholefile}`);
    process.exit(1);
}

const libfluidsynth = require(path.join(synthesizerdir, 'libfluidsynth'));
const JSSynth = require(synthesizerdir);
const music = require(musicsynth);

const rate = 44100;
const block = 64; // frames rendered at a time, as the desktop's mix does
const roundseconds = 64.0; // 40 bars of four beats at 150 a minute
const musiclevel = -26.2, tolerance = 0.5; // dBFS RMS over a round, as on Linux
const quiet = 33 / 32768; // about -60 dBFS: below it a sample counts as silence
const longestquiet = rate / 10; // frames: no silent tenth of a second

function arraybuffer(file) {
    const bytes = fs.readFileSync(file);
    return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
}

function decibels(level) {
    return 20 * Math.log10(level);
}

function rms(left, right, from, to) {
    let sum = 0;
    for (let i = from; i < to; ++i) sum += left[i] * left[i] + right[i] * right[i];
    return Math.sqrt(sum / (2 * (to - from)));
}

async function main() {
    JSSynth.Synthesizer.initializeWithFluidSynthModule(libfluidsynth);
    await JSSynth.waitForReady();
    JSSynth.disableLogging();
    const synth = music.makesynth(JSSynth, rate);
    await synth.loadSFont(arraybuffer(soundfontfile));
    await music.playforever(synth, arraybuffer(piecefile));
    // The same piece with the whole soundfont, rendered block for block beside.
    let whole = null;
    if (wholefile) {
        whole = music.makesynth(JSSynth, rate);
        await whole.loadSFont(arraybuffer(wholefile));
        await music.playforever(whole, arraybuffer(piecefile));
    }

    // Two rounds and a second, with the player's position after each block:
    // where it goes back, a round has ended.
    const frames = Math.ceil((2 * roundseconds + 1) * rate / block) * block;
    const left = new Float32Array(frames), right = new Float32Array(frames);
    const roundends = [];
    let lasttick = -1;
    const wholeleft = new Float32Array(block), wholeright = new Float32Array(block);
    let differing = 0, firstdiffering = -1, largest = 0;
    for (let at = 0; at < frames; at += block) {
        synth.render([left.subarray(at, at + block), right.subarray(at, at + block)]);
        const tick = await synth.retrievePlayerCurrentTick();
        if (tick < lasttick) roundends.push(at + block);
        lasttick = tick;
        if (!whole) continue;
        whole.render([wholeleft, wholeright]);
        for (let i = 0; i < block; ++i) {
            const d = Math.max(Math.abs(left[at + i] - wholeleft[i]), Math.abs(right[at + i] - wholeright[i]));
            if (d === 0) continue;
            if (firstdiffering < 0) firstdiffering = at + i;
            ++differing;
            largest = Math.max(largest, d);
        }
    }

    let run = 0, worst = 0, worstat = 0;
    for (let i = 0; i < frames; ++i) {
        if (Math.abs(left[i]) < quiet && Math.abs(right[i]) < quiet) {
            if (++run > worst) {
                worst = run;
                worstat = i;
            }
        } else {
            run = 0;
        }
    }

    const faults = [];
    const round = roundends.length > 0 ? roundends[0] : 0;
    console.log(`rounds end at ${roundends.map((f) => (f / rate).toFixed(4)).join(', ')} s`);
    if (roundends.length !== 2) faults.push(`${roundends.length} rounds ended in two rounds' time, not 2`);
    roundends.forEach((end, r) => {
        const expected = (r + 1) * roundseconds * rate;
        if (Math.abs(end - expected) > block) faults.push(`round ${r + 1} ends at ${(end / rate).toFixed(4)} s`);
    });
    if (round > 0) {
        const first = decibels(rms(left, right, 0, round));
        const second = decibels(rms(left, right, round, 2 * round));
        console.log(`music ${first.toFixed(2)} dBFS RMS over the first round, ${second.toFixed(2)} over the second`);
        if (Math.abs(first - musiclevel) > tolerance) faults.push(`the first round plays at ${first.toFixed(2)} dBFS`);
        if (Math.abs(second - musiclevel) > tolerance) faults.push(`the second round plays at ${second.toFixed(2)} dBFS`);
    }
    console.log(`longest quiet ${(1000 * worst / rate).toFixed(1)} ms, ending at ${(worstat / rate).toFixed(3)} s`);
    if (worst >= longestquiet) faults.push(`${(1000 * worst / rate).toFixed(1)} ms of silence`);
    if (whole) {
        if (differing === 0) {
            console.log(`the cut and the whole soundfont agree on every sample of ${(frames / rate).toFixed(1)} s`);
        } else {
            faults.push(`the cut and the whole soundfont differ on ${differing} of ${frames} frames, first at ` +
                        `${(firstdiffering / rate).toFixed(4)} s, by up to ${largest.toExponential(3)}`);
        }
        whole.close();
    }
    synth.close();
    for (const fault of faults) console.log(`FAULT: ${fault}`);
    process.exit(faults.length === 0 ? 0 : 1);
}

main().catch((why) => {
    console.log(`FAULT: ${why && why.stack ? why.stack : why}`);
    process.exit(1);
});
