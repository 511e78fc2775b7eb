// The page's sound and music, rendered offline in headless Chromium through
// the web platform's own files (sound_page_run.js drives them), checked
// against what the desktop plays:
//   explosion  silent before the page's first key; then at the desktop's
//              level within half a decibel (the desktop's own mix measured
//              by DESKTOP, the real SDL platform); a new start cuts off the
//              one playing; muted is exact silence, unmuted heard again
//   music      the piece as the synthesiser renders it under node with the
//              same settings, sample for sample, into its second round with
//              no silent tenth of a second across the seam; muted for two
//              seconds, exact silence, then the piece where it had got to
//   live       the page's own audio, played: the music is heard through it
//              at the desktop's rate, and the browser's console shows
//              nothing, from the page, its worklet or the browser itself
//   wake       the page's own audio before and after a real key press:
//              held until the key, then heard
//   nosynth, nosoundfont
//              the page served without FluidSynth, or without the
//              soundfont: the page says once what is missing, and nothing else
//   noaudio    a browser with no audio: the services go on quietly, the
//              music does not open, and the page says so once
//   node sound_page_test.js CASE PAGE CHROMIUM PACKAGES [DESKTOP]
// Exits 77, with one line, where Chromium, the page or its packages cannot be had.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const [which, pagedir, chromium, packages, desktop] = process.argv.slice(2).map((a, i) => (i === 0 || i === 2 ? a : a && path.resolve(a)));
const rate = 44100;

function skip(why) {
    console.log(`skipped: ${why}`);
    process.exit(77);
}
if (!chromium || !fs.existsSync(chromium)) skip('no chromium to render the page in');
if (!fs.existsSync(path.join(pagedir, 'sound_page.js'))) skip('the page\'s sound was not built (no emscripten)');
const synthesizerdir = path.join(packages, 'node_modules', 'js-synthesizer');
if (['music', 'live', 'wake', 'nosoundfont'].includes(which) && !fs.existsSync(path.join(pagedir, 'libfluidsynth-2.4.6.js')))
    skip('js-synthesizer is not installed (npm could not fetch it)');

// What the server withholds from the page, by case.
const withheld = { nosynth: 'libfluidsynth-2.4.6.js', nosoundfont: 'TimGM6mb-cut.sf2' };
// What the page must then say, once.
const missing = {
    nosynth: /^warn: orbivane: no synthesiser plays the music \(.*\); the game plays without it$/,
    nosoundfont: /^warn: orbivane: no soundfont to play the music with \(TimGM6mb-cut.sf2: .*\); the game plays without it$/,
};

// What the browser's console showed during the last page's run.
const consolelines = [];

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves the page's folder and takes its one report: the rendering, or why it failed.
function renderpage() {
    return new Promise((resolve, reject) => {
        let browser = null, outcome = null;
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orbivane-sound-chromium-'));
        // Chromium runs in a process group of its own, which it started:
        // once every process of it has gone, its profile is taken away and
        // the outcome given. Polled, with a bound.
        let group = 0;
        // Chromium's DevTools protocol over its pipe, for a real key press:
        // one a page may start its audio from, which no event the page
        // makes itself is.
        let devtools = null, asked = 0;
        const answers = new Map();
        const ask = (method, params, session) =>
            new Promise((answer) => {
                const id = ++asked;
                answers.set(id, answer);
                devtools.write(JSON.stringify({ id, method, params, sessionId: session }) + '\0');
            });
        const heardevent = (message) => {
            const session = message.sessionId;
            if (message.method === 'Target.attachedToTarget') {
                const child = message.params.sessionId;
                ask('Runtime.enable', {}, child);
                ask('Log.enable', {}, child);
                ask('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true }, child);
            } else if (message.method === 'Runtime.consoleAPICalled') {
                const words = message.params.args.map((arg) => (arg.value !== undefined ? arg.value : arg.description));
                consolelines.push(`${message.params.type}: ${words.join(' ')}`);
            } else if (message.method === 'Log.entryAdded') {
                consolelines.push(`${message.params.entry.level}: ${message.params.entry.text}`);
            }
            void session;
        };
        const presskey = async (key) => {
            const targets = await ask('Target.getTargets', {});
            const page = targets.result.targetInfos.find((target) => target.type === 'page');
            const attached = await ask('Target.attachToTarget', { targetId: page.targetId, flatten: true });
            const session = attached.result.sessionId;
            for (const type of ['keyDown', 'keyUp'])
                await ask('Input.dispatchKeyEvent', { type, key, code: key, windowsVirtualKeyCode: 13 }, session);
        };
        const settle = () => {
            const gone = () => {
                try {
                    process.kill(-group, 0);
                    return false;
                } catch (error) {
                    return true;
                }
            };
            let looks = 0;
            const look = () => {
                if (group !== 0 && !gone() && ++looks < 200) {
                    setTimeout(look, 50);
                    return;
                }
                fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
                if (outcome.error) reject(outcome.error);
                else resolve(outcome.samples);
            };
            look();
        };
        const finish = (error, samples) => {
            if (outcome !== null) return;
            outcome = { error: error, samples: samples };
            clearTimeout(bound);
            server.close();
            if (browser === null) settle();
            else process.kill(-group, 'SIGTERM');
        };
        const server = http.createServer((request, response) => {
            if (request.method === 'POST') {
                const chunks = [];
                request.on('data', (chunk) => chunks.push(chunk));
                request.on('end', () => {
                    response.end();
                    const body = Buffer.concat(chunks);
                    if (request.url === '/rendered')
                        finish(null, new Float32Array(body.buffer, body.byteOffset, body.byteLength / 4));
                    else if (request.url === '/live') finish(null, JSON.parse(body.toString()));
                    else if (request.url === '/presskey') presskey(body.toString());
                    else finish(new Error(`the page failed: ${body.toString()}`));
                });
                return;
            }
            // The test's page has no icon: the browser's asking for one is answered with nothing.
            if (request.url === '/favicon.ico') {
                response.writeHead(204);
                response.end();
                return;
            }
            const file = path.join(pagedir, decodeURIComponent(new URL(request.url, 'http://x').pathname));
            fs.readFile(file, (error, data) => {
                if (path.basename(file) === withheld[which]) error = new Error('withheld');
                if (error) {
                    response.writeHead(404);
                    response.end();
                    return;
                }
                response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
                response.end(data);
            });
        });
        // Bounded: a page that never reports ends the test, with the reason.
        const bound = setTimeout(() => finish(new Error('the page reported nothing in 120 s')), 120000);
        server.listen(0, '127.0.0.1', () => {
            const url = `http://127.0.0.1:${server.address().port}/sound_page.html?case=${which}`;
            // Only the live case lets the page play before a key, as the
            // web tests' browser does; the others hold it as a browser does.
            const flags = ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--mute-audio',
                           '--remote-debugging-pipe', `--user-data-dir=${profile}`];
            if (which === 'live') flags.push('--autoplay-policy=no-user-gesture-required');
            browser = spawn(chromium, [...flags, url], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
            group = browser.pid;
            devtools = browser.stdio[3];
            // Everything shown in the browser's console, the page's and its
            // worklet's, and the browser's own notes about them.
            ask('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
            let pending = '';
            browser.stdio[4].on('data', (chunk) => {
                pending += chunk.toString();
                for (let end = pending.indexOf('\0'); end >= 0; end = pending.indexOf('\0')) {
                    const message = JSON.parse(pending.slice(0, end));
                    pending = pending.slice(end + 1);
                    const answer = answers.get(message.id);
                    if (answer !== undefined) {
                        answers.delete(message.id);
                        answer(message);
                    }
                    if (message.method) heardevent(message);
                }
            });
            let said = '';
            browser.stderr.on('data', (chunk) => (said += chunk));
            browser.on('exit', (code) => {
                browser = null;
                if (outcome === null) finish(new Error(`chromium ended (${code}) before the page reported:\n${said.slice(-2000)}`));
                else settle();
            });
        });
    });
}

function decibels(level) {
    return 20 * Math.log10(level);
}

// RMS of both channels over frames [from, to).
function rms(left, right, from, to) {
    let sum = 0;
    for (let i = from; i < to; ++i) sum += left[i] * left[i] + right[i] * right[i];
    return Math.sqrt(sum / (2 * (to - from)));
}

function silent(left, right, from, to) {
    for (let i = from; i < to; ++i) if (left[i] !== 0 || right[i] !== 0) return false;
    return true;
}

function firstsound(left, right, from) {
    let i = from;
    while (i < left.length && left[i] === 0 && right[i] === 0) ++i;
    return i;
}

const frame = (seconds) => Math.round(seconds * rate);

function explosion(left, right, faults) {
    const desktoplevel = Number(execFileSync(desktop, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim());
    const span = frame(0.4);
    if (!silent(left, right, 0, frame(0.45))) faults.push('an explosion was heard before the first key');
    const first = firstsound(left, right, 0);
    if (Math.abs(first - frame(0.5)) > 128) faults.push(`the first explosion starts at ${(first / rate).toFixed(3)} s`);
    const level = decibels(rms(left, right, first, first + span));
    console.log(`explosion ${level.toFixed(2)} dBFS RMS over 400 ms in the page, ${desktoplevel.toFixed(2)} on the desktop`);
    if (!(Math.abs(level - desktoplevel) <= 0.5)) faults.push(`the page's explosion is ${(level - desktoplevel).toFixed(2)} dB off the desktop's`);

    // Cut off, the third start is a sample-exact copy of the second's start;
    // mixed with the second's tail, it would differ everywhere.
    const second = firstsound(left, right, frame(1.9));
    const stretch = 8000;
    let copy = -1;
    for (let k = second + frame(0.25); k < second + frame(0.6) && copy < 0; ++k) {
        let i = 0;
        while (i < stretch && left[k + i] === left[second + i] && right[k + i] === right[second + i]) ++i;
        if (i === stretch) copy = k;
    }
    if (copy < 0) faults.push('the third explosion did not cut off the second');
    else console.log(`the third explosion cut off the second ${((copy - second) / rate).toFixed(3)} s after it began`);

    if (!silent(left, right, frame(3.45), frame(4.95))) faults.push('an explosion was heard while muted');
    const fourth = firstsound(left, right, frame(4.95));
    const again = fourth + span <= left.length ? decibels(rms(left, right, fourth, fourth + span)) : -Infinity;
    console.log(`after unmuting, ${again.toFixed(2)} dBFS`);
    if (!(Math.abs(again - level) <= 0.1)) faults.push('the explosion was not heard at its level after unmuting');
}

// The piece rendered under node, as music_level does, for these frames.
async function reference(frames) {
    const libfluidsynth = require(path.join(synthesizerdir, 'libfluidsynth'));
    const JSSynth = require(synthesizerdir);
    const music = require(path.join(pagedir, 'music-synth.js'));
    const load = (file) => {
        const bytes = fs.readFileSync(path.join(pagedir, file));
        return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    };
    JSSynth.Synthesizer.initializeWithFluidSynthModule(libfluidsynth);
    await JSSynth.waitForReady();
    JSSynth.disableLogging();
    const synth = music.makesynth(JSSynth, rate);
    await synth.loadSFont(load('TimGM6mb-cut.sf2'));
    await music.playforever(synth, load('music.mid'));
    const left = new Float32Array(frames), right = new Float32Array(frames);
    for (let at = 0; at < frames; at += 128)
        synth.render([left.subarray(at, Math.min(frames, at + 128)), right.subarray(at, Math.min(frames, at + 128))]);
    synth.close();
    return [left, right];
}

// How far the page's rendering is from the reference over [from, to), in
// dB below the reference's own level.
function apart(page, ref, from, to) {
    let diff = 0, sum = 0;
    for (const c of [0, 1])
        for (let i = from; i < to; ++i) {
            diff += (page[c][i] - ref[c][i]) ** 2;
            sum += ref[c][i] ** 2;
        }
    return diff === 0 ? -Infinity : 10 * Math.log10(diff / sum);
}

async function music(left, right, faults) {
    const [refleft, refright] = await reference(left.length);
    const level = decibels(rms(left, right, 0, frame(4)));
    console.log(`music ${level.toFixed(2)} dBFS RMS over its first 4 s in the page, ${decibels(rms(refleft, refright, 0, frame(4))).toFixed(2)} under node`);
    const before = apart([left, right], [refleft, refright], 0, frame(3.99));
    const after = apart([left, right], [refleft, refright], frame(6.01), left.length);
    console.log(`the page's music is ${before.toFixed(1)} dB from node's before the mute, ${after.toFixed(1)} dB after it`);
    if (!(before < -40)) faults.push('the page does not play the piece as the synthesiser renders it');
    if (!silent(left, right, frame(4.01), frame(5.99))) faults.push('the music was heard while muted');
    if (!(after < -40)) faults.push('after unmuting, the music is not where it had got to');
    // Across the round's seam, at 64 s: no silent tenth of a second.
    const quiet = 33 / 32768;
    let run = 0, worst = 0;
    for (let i = frame(60); i < left.length; ++i) {
        run = Math.abs(left[i]) < quiet && Math.abs(right[i]) < quiet ? run + 1 : 0;
        worst = Math.max(worst, run);
    }
    console.log(`longest quiet from 60 s on, across the seam: ${(1000 * worst / rate).toFixed(1)} ms`);
    if (worst >= rate / 10) faults.push('a silent tenth of a second across the round\'s seam');
}

async function main() {
    if (which in missing) {
        const heard = await renderpage();
        console.log(`without ${withheld[which]} the page said:`);
        for (const line of heard.said) console.log(`  ${line}`);
        const ok = heard.said.length === 1 && missing[which].test(heard.said[0]);
        if (!ok) console.log(`FAULT: the page did not say once, and only, that the music is missing`);
        process.exit(ok ? 0 : 1);
    }
    if (which === 'wake') {
        const heard = await renderpage();
        console.log(`before the key the page's audio was ${heard.before}; after it ${heard.after}, the music peaking at ${heard.loudest.toFixed(3)}`);
        console.log('the console showed:');
        for (const line of consolelines) console.log(`  ${line}`);
        const faults = [];
        if (heard.before !== 'suspended') faults.push(`before any key the page's audio was ${heard.before}`);
        if (heard.after !== 'running' || !(heard.loudest > 0.01)) faults.push('the key did not wake the page\'s sound');
        for (const fault of faults) console.log(`FAULT: ${fault}`);
        process.exit(faults.length === 0 ? 0 : 1);
    }
    if (which === 'live') {
        const heard = await renderpage();
        console.log(`heard the music at ${heard.rate} Hz, peaking at ${heard.loudest.toFixed(3)}; the console showed:`);
        for (const line of consolelines) console.log(`  ${line}`);
        const faults = [];
        if (heard.rate !== rate) faults.push(`the page's audio runs at ${heard.rate} Hz, not the desktop's ${rate}`);
        if (consolelines.length > 0) faults.push('the browser\'s console showed something for the page or its worklet');
        for (const fault of faults) console.log(`FAULT: ${fault}`);
        process.exit(faults.length === 0 ? 0 : 1);
    }
    if (which === 'noaudio') {
        const heard = await renderpage();
        console.log(`the music opened: ${heard.opened.join(', ')}; the page said:`);
        for (const line of heard.said) console.log(`  ${line}`);
        const faults = [];
        if (heard.opened.some((opened) => opened !== 0)) faults.push('the music opened with no audio to play it');
        if (heard.said.length !== 1 || !/no sound device plays the game's sound/.test(heard.said[0]))
            faults.push('the page did not say once that it has no sound');
        for (const fault of faults) console.log(`FAULT: ${fault}`);
        process.exit(faults.length === 0 ? 0 : 1);
    }
    const both = await renderpage();
    const frames = both.length / 2;
    const left = both.subarray(0, frames), right = both.subarray(frames);
    const faults = [];
    if (which === 'explosion') explosion(left, right, faults);
    else await music(left, right, faults);
    for (const fault of faults) console.log(`FAULT: ${fault}`);
    process.exit(faults.length === 0 ? 0 : 1);
}

main().catch((why) => {
    console.log(`FAULT: ${why && why.stack ? why.stack : why}`);
    process.exit(1);
});
