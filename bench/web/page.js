// The page's figures in headless Chromium, for scripts/webbench.sh: how long
// each launch takes to show the first frame, and the processor time
// Chromium's processes spend per frame in play.
//   node page.js PAGEFOLDER firstframe N   N launches, one line each:
//                                          "firstframe LAUNCHMS NAVIGATIONMS"
//   node page.js PAGEFOLDER play SECONDS   play with fire held, the plane swept
//                                          side to side, one line:
//                                          "play CPUSECONDS FRAMES STATE SCALE GPU RENDERERS",
//                                          the last two the processor seconds of
//                                          Chromium's GPU process and its renderers
//   node page.js PAGEFOLDER offline N      N launches, each loading the page once for its
//                                          offline worker to keep, then again with no
//                                          network, one line each: "offline NAVIGATIONMS"
//   node page.js - floor SECONDS           the same figures for floor.html, one line:
//                                          "floor CPUSECONDS FRAMES GPU RENDERERS"
// Chromium is CHROMIUM (or /usr/bin/chromium); puppeteer-core comes from NODE_PATH.
// WEBBENCH_RASTERISER chooses what draws behind WebGL: mesa (Mesa's
// llvmpipe behind ANGLE, the desktop's own rasteriser, Chromium composing
// the page in software), mesa-composed (the same, Chromium composing the
// page on llvmpipe too) or swiftshader (Chromium's own, the default).
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve, chromiumargs} = require('../../tests/web/pageserver');

const folder = path.resolve(process.argv[2]);
const what = process.argv[3];
const count = Number(process.argv[4]);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const hz = Number(process.env.CLK_TCK || 100);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Processor ticks (user and system) of every process from pid down, and
// its kind (Chromium's --type: gpu-process, renderer, utility...), by pid.
function treeticks(root) {
  const procs = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      // The fields after the command's name, which may hold spaces: state is the first.
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${name}/cmdline`, 'utf8'));
      procs.set(Number(name), {ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]), type: type ? type[1] : 'browser'});
    } catch (e) { /* gone meanwhile */ }
  }
  const mine = new Map();
  let grew = true;
  if (procs.has(root)) mine.set(root, procs.get(root));
  while (grew) {
    grew = false;
    for (const [pid, p] of procs) {
      if (!mine.has(pid) && mine.has(p.ppid)) {
        mine.set(pid, p);
        grew = true;
      }
    }
  }
  return mine;
}

// Ticks from one reading to the next: a process born meanwhile counts whole,
// one that ended meanwhile (its last ticks unknown) counts from neither.
// kind, when given, counts only the processes of that kind.
function spent(before, after, kind) {
  let sum = 0;
  for (const [pid, p] of after) {
    if (kind === undefined || p.type === kind) sum += p.ticks - (before.has(pid) ? before.get(pid).ticks : 0);
  }
  return sum;
}

// Chromium counts llvmpipe as a GPU it would rather not use: its block list
// is ignored to have it.
const rasterisers = {
  'mesa': ['--use-angle=gl-egl', '--ignore-gpu-blocklist', '--disable-gpu-compositing'],
  'mesa-composed': ['--use-angle=gl-egl', '--ignore-gpu-blocklist'],
  swiftshader: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
};
const rasterisername = process.env.WEBBENCH_RASTERISER || 'swiftshader';
const rasteriser = rasterisers[rasterisername];
if (!rasteriser) throw new Error(`no rasteriser named ${rasterisername}`);

// Chromium falls back to another rasteriser where the one asked for cannot
// be had: a figure of the wrong one is no figure.
async function checkrasteriser(page) {
  const named = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'no WebGL';
  });
  const wanted = rasterisername.split('-')[0];
  if (!named.toLowerCase().includes(wanted)) throw new Error(`WebGL is ${named}, not ${wanted}`);
}

async function launch() {
  const args = chromiumargs(rasteriser);
  return puppeteer.launch({executablePath: chromium, headless: true, args: args});
}

// One launch: milliseconds from before Chromium starts, and from the
// navigation, to the console's line for the first frame.
async function firstframe(address) {
  const launched = Date.now();
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1700, height: 1400});
    let shown = 0;
    page.on('console', (m) => { if (!shown && m.text() === 'orbivane: first frame shown') shown = Date.now(); });
    const navigated = Date.now();
    await page.goto(address, {waitUntil: 'load'});
    for (let i = 0; i < 600 && !shown; ++i) await sleep(5);
    if (!shown) throw new Error('no "orbivane: first frame shown" within 3 s of the page\'s load');
    console.log(`firstframe ${shown - launched} ${shown - navigated}`);
  } finally {
    await browser.close();
  }
}

// One launch: the page loaded and kept whole by its worker, then, with the
// browser offline, milliseconds from the navigation to the first frame.
async function offline(address) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1700, height: 1400});
    await page.goto(address, {waitUntil: 'load'});
    const files = fs.readdirSync(folder).filter((f) => f !== 'sw.js').length;
    await page.waitForFunction(async (count) => {
      if (!navigator.serviceWorker.controller) return false;
      const name = (await caches.keys()).find((n) => n.startsWith('orbivane-'));
      return name !== undefined && (await (await caches.open(name)).keys()).length >= count;
    }, {timeout: 60000, polling: 100}, files);
    await page.setOfflineMode(true);
    let shown = 0;
    page.on('console', (m) => { if (!shown && m.text() === 'orbivane: first frame shown') shown = Date.now(); });
    const navigated = Date.now();
    await page.goto(address, {waitUntil: 'load'});
    for (let i = 0; i < 600 && !shown; ++i) await sleep(5);
    if (!shown) throw new Error('offline, no "orbivane: first frame shown" within 3 s of the page\'s load');
    console.log(`offline ${shown - navigated}`);
  } finally {
    await browser.close();
  }
}

// Play from the menu by Enter, Right Ctrl held, the plane swept as the
// desktop bench sweeps it: Right on seconds 1, 5, 9..., Left on 3, 7, 11...
async function play(address, seconds) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    // The picture at its own size, as the desktop's window shows it.
    await page.setViewport({width: 1000, height: 800});
    await page.goto(address, {waitUntil: 'load'});
    await checkrasteriser(page);
    await page.waitForFunction(() => typeof Module !== 'undefined' && typeof Module._orbivane_framesshown === 'function' &&
                               Module.framesshown() > 0, {timeout: 30000, polling: 50});
    await sleep(1000);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => Module.gamestate() === 1, {timeout: 10000, polling: 20});
    await page.keyboard.down('ControlRight');
    const pid = browser.process().pid;
    const frames0 = await page.evaluate(() => Module.framesshown());
    const ticks0 = treeticks(pid);
    for (let s = 1; s <= seconds; ++s) {
      if (s % 4 === 1) { await page.keyboard.up('ArrowLeft'); await page.keyboard.down('ArrowRight'); }
      if (s % 4 === 3) { await page.keyboard.up('ArrowRight'); await page.keyboard.down('ArrowLeft'); }
      await sleep(1000);
    }
    const ticks1 = treeticks(pid);
    const frames1 = await page.evaluate(() => Module.framesshown());
    const state = await page.evaluate(() => Module.gamestate());
    const width = await page.evaluate(() => Module.canvas.getBoundingClientRect().width);
    const cpu = (kind) => (spent(ticks0, ticks1, kind) / hz).toFixed(2);
    console.log(`play ${cpu()} ${frames1 - frames0} ${state} ${(width / 792).toFixed(2)} ${cpu('gpu-process')} ` +
                cpu('renderer'));
  } finally {
    await browser.close();
  }
}

// The floor page beside this script, a canvas cleared and one triangle
// drawn each frame: Chromium's processor time per frame for next to nothing.
async function floor(address, seconds) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1000, height: 800});
    await page.goto(address + 'floor.html', {waitUntil: 'load'});
    await checkrasteriser(page);
    await page.waitForFunction(() => framesshown > 0, {timeout: 30000, polling: 50});
    await sleep(1000);
    const pid = browser.process().pid;
    const frames0 = await page.evaluate(() => framesshown);
    const ticks0 = treeticks(pid);
    await sleep(seconds * 1000);
    const ticks1 = treeticks(pid);
    const frames1 = await page.evaluate(() => framesshown);
    const cpu = (kind) => (spent(ticks0, ticks1, kind) / hz).toFixed(2);
    console.log(`floor ${cpu()} ${frames1 - frames0} ${cpu('gpu-process')} ${cpu('renderer')}`);
  } finally {
    await browser.close();
  }
}

(async () => {
  const server = await serve(what === 'floor' ? __dirname : folder);
  const address = `http://127.0.0.1:${server.address().port}/`;
  try {
    if (what === 'firstframe') for (let i = 0; i < count; ++i) await firstframe(address);
    else if (what === 'play') await play(address, count);
    else if (what === 'offline') for (let i = 0; i < count; ++i) await offline(address);
    else if (what === 'floor') await floor(address, count);
    else throw new Error(`no measure named ${what}`);
  } catch (e) {
    console.error('webbench: ' + e.message);
    process.exitCode = 1;
  } finally {
    server.close();
  }
})();
