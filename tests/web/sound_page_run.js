// Drives the page's sound services (sound_page.js, built from the web
// platform's own files) through a timeline rendered offline, and posts the
// rendering to the test server beside it: the samples, both channels.
//   ?case=explosion  one explosion before the page is woken, then after a
//                    key, a second one cut off by a third, one muted
//   ?case=music      the game's piece into its second round, muted for two
//                    seconds near its start
//   ?case=live       the page's own AudioContext, played: whether the music
//                    is heard through it, and what the page said meanwhile
//   ?case=wake       the page's own AudioContext, held by the browser until
//                    the test presses a real key: its state before and after
//   ?case=nosynth, ?case=nosoundfont
//                    the page's folder without FluidSynth, or without the
//                    soundfont: what the page said once the music gave up
//   ?case=noaudio    a browser that gives the page no audio at all: every
//                    service asked twice, and what the page said
(function () {
'use strict';

const rate = 44100;
const which = new URLSearchParams(location.search).get('case');
// The music's case renders past the end of its first round, at 64 s.
const seconds = which === 'music' ? 68 : 8;
let offline = null;

function report(what, body) {
    return fetch('/' + what, { method: 'POST', body: body });
}

window.addEventListener('error', (event) => report('failed', String(event.error && event.error.stack ? event.error.stack : event.message)));
window.addEventListener('unhandledrejection', (event) => report('failed', 'unhandled: ' + String(event.reason && event.reason.stack ? event.reason.stack : event.reason)));

// The page's AudioContext, rendered offline instead of played. It says it
// is suspended until resumed, as a browser's is until the first key or
// click; rendering itself goes on either way.
class Offlinepage extends OfflineAudioContext {
    constructor() {
        super(2, seconds * rate, rate);
        this.awake = false;
        offline = this;
    }
    get state() {
        return this.awake ? 'running' : 'suspended';
    }
    resume() {
        this.awake = true;
        return Promise.resolve();
    }
}
if (which === 'noaudio') window.AudioContext = window.webkitAudioContext = undefined;
else if (which !== 'live' && which !== 'wake') window.AudioContext = Offlinepage;

// What the page says in its console, kept for the report.
const said = [];
for (const level of ['log', 'warn', 'error']) {
    const original = console[level];
    console[level] = (...words) => {
        said.push(level + ': ' + words.join(' '));
        original.apply(console, words);
    };
}

// Calls into the page's services at these times (seconds) of the rendering.
function at(time, what) {
    offline.suspend(time).then(() => {
        what();
        return OfflineAudioContext.prototype.resume.call(offline);
    });
}

function key() {
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
}

// Polls, with a bound, until done says so.
function until(done, what) {
    return new Promise((resolve, reject) => {
        const end = Date.now() + 60000;
        const look = () => {
            if (done()) resolve();
            else if (Date.now() > end) reject(new Error('never ' + what));
            else setTimeout(look, 50);
        };
        look();
    });
}

// Listens at the page's master gain until the music is heard; its loudest sample.
async function heard(audio) {
    const analyser = audio.context.createAnalyser();
    audio.master.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    let loudest = 0;
    await until(() => {
        analyser.getFloatTimeDomainData(samples);
        for (const sample of samples) loudest = Math.max(loudest, Math.abs(sample));
        return loudest > 0.01;
    }, 'heard the music');
    return loudest;
}

async function drive() {
    const page = window.Module;
    if (!page._pagehassound()) throw new Error('no explosion carried');
    if (which === 'explosion') {
        page._pageplaysound(); // before any key: not heard, and not kept
        at(0.5, () => {
            key();
            page._pageplaysound();
        });
        at(2.0, () => page._pageplaysound());
        at(2.3, () => page._pageplaysound());
        at(3.5, () => {
            page._pagesetmuted(1);
            page._pageplaysound();
        });
        at(4.5, () => page._pagesetmuted(0));
        at(5.0, () => page._pageplaysound());
    } else if (which === 'music') {
        key();
        if (!page._pageopenmusic()) throw new Error('the piece did not open');
        await until(() => page.orbivanemusic && page.orbivanemusic.playing, 'played the piece');
        at(4.0, () => page._pagesetmuted(1));
        at(6.0, () => page._pagesetmuted(0));
    } else if (which === 'noaudio') {
        const opened = [];
        for (let twice = 0; twice < 2; ++twice) {
            page._pageplaysound();
            page._pagesetmuted(1);
            page._pagesetmuted(0);
            opened.push(page._pageopenmusic());
        }
        // The music's making waits for the first frame: two animation frames and more.
        await new Promise((resolve) => setTimeout(resolve, 0));
        await report('live', JSON.stringify({ opened: opened, said: said }));
        return;
    } else if (which === 'nosynth' || which === 'nosoundfont') {
        if (!page._pageopenmusic()) throw new Error('the piece did not open');
        page._pageplaysound();
        await until(() => Object.keys(page.orbivanemusic.said).length > 0, 'said the music is missing');
        // Anything more the page would say comes within the next few frames.
        await new Promise((resolve) => setTimeout(resolve, 500));
        await report('live', JSON.stringify({ said: said }));
        return;
    } else if (which === 'wake') {
        const audio = page.orbivaneaudio;
        if (!page._pageopenmusic()) throw new Error('the piece did not open');
        await until(() => page.orbivanemusic.playing, 'played the piece');
        const before = audio.context.state;
        page._pageplaysound(); // held: not heard, and not kept for later
        await report('presskey', 'Enter');
        await until(() => audio.context.state === 'running', 'woke the audio');
        const loudest = await heard(audio);
        await report('live', JSON.stringify({ before: before, after: audio.context.state, loudest: loudest }));
        return;
    } else if (which === 'live') {
        const audio = page.orbivaneaudio;
        if (!page._pageopenmusic()) throw new Error('the piece did not open');
        await until(() => page.orbivanemusic.playing, 'played the piece');
        // Woken as a browser started with autoplay allowed wakes it, or by a key.
        key();
        await until(() => audio.context.state === 'running', 'woke the audio');
        const loudest = await heard(audio);
        page._pageplaysound();
        await report('live', JSON.stringify({ rate: audio.context.sampleRate, loudest: loudest, said: said }));
        return;
    } else {
        throw new Error('no such case: ' + which);
    }
    const rendered = await offline.startRendering();
    const both = new Float32Array(2 * rendered.length);
    both.set(rendered.getChannelData(0), 0);
    both.set(rendered.getChannelData(1), rendered.length);
    await report('rendered', both.buffer);
}

window.Module = {
    onRuntimeInitialized: () => drive().catch((why) => report('failed', String(why && why.stack ? why.stack : why))),
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
};
const script = document.createElement('script');
script.src = 'sound_page.js';
document.body.appendChild(script);
})();
