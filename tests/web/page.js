// The page in headless Chromium: served from a local server of the test's
// own, it loads with no error in its console, its first frame of the menu
// is reported, the canvas stands scaled by a whole step, and the keys and
// clicks reach the game (Enter, Escape, P, Up and Down, a click on a menu's
// word, move it through its states as on the desktop), the page's lost
// focus or hidden tab pausing play as a lost window focus does.
// In play, Left, Right and Right Ctrl move the plane and fire, and the
// ticks run at one per 14 ms of the browser's clock.
//   node page.js PAGEFOLDER [play|missingmodel|keys|tickrate]
// Chromium is CHROMIUM (or /usr/bin/chromium); puppeteer-core comes from
// NODE_PATH. Exits 0 when all holds, 1 with a line saying what did not.
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve, chromiumargs} = require('./pageserver');

const folder = process.argv[2];
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

function fail(text) {
  console.error('FAIL: ' + text);
  process.exitCode = 1;
}

const press = (...keys) => async (page) => { for (const key of keys) await page.keyboard.press(key); };
// A click on the picture's pixel (x, y), wherever and at whatever scale the canvas stands.
const click = (x, y) => async (page) => {
  const box = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return {left: r.left, top: r.top, scale: r.width / 792};
  });
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
};
const blur = () => async (page) => page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
const focus = () => async (page) => page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
const hide = () => async (page) => page.evaluate(() => {
  Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
  Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
  document.dispatchEvent(new Event('visibilitychange'));
});
const show = () => async (page) => page.evaluate(() => {
  delete document.hidden;
  delete document.visibilityState;
});

// Each step in turn, and the state the game must reach after it: the
// menu highlight starts on Play. The menu's words lie where the desktop's
// click bands are: Play around (380, 267), Instructions (380, 332).
const steps = [
  {act: click(380, 267), state: 1, what: 'a click on Play starts the game'},
  {act: blur(), state: 2, what: 'the page losing the focus pauses play'},
  {act: focus(), state: 2, what: 'the focus back, play stays paused'},
  {act: press('p'), state: 1, what: 'P resumes'},
  {act: hide(), state: 2, what: 'the tab hidden pauses play'},
  {act: show(), state: 2, what: 'the tab shown again stays paused'},
  {act: press('p'), state: 1, what: 'P resumes again'},
  {act: press('Escape'), state: 0, what: 'Escape goes back to the menu'},
  {act: click(380, 332), state: 3, what: 'a click on Instructions opens them'},
  {act: press('Enter'), state: 0, what: 'Enter on the instructions goes back to the menu'},
  {act: press('Enter'), state: 1, what: 'Enter on Play plays on'},
  {act: press('p'), state: 2, what: 'P pauses'},
  {act: press('p'), state: 1, what: 'P resumes'},
  {act: press('Escape'), state: 0, what: 'Escape goes back to the menu'},
  {act: press('ArrowDown', 'Enter'), state: 3, what: 'Down, then Enter, opens the instructions'},
  {act: press('Enter'), state: 0, what: 'Enter on the instructions goes back to the menu'},
  {act: press('ArrowUp', 'Enter'), state: 1, what: 'Up from Instructions, then Enter, plays on'},
  {act: press('Escape', 'ArrowUp', 'ArrowDown', 'ArrowDown', 'Enter'), state: 3,
   what: 'Up wraps to Exit, Down twice comes to Instructions'},
];

// Chromium on the page at folder, served from 127.0.0.1; run(page) does the
// test. Every error the page's console shows, every page error and every
// failed request fails it.
async function withpage(root, run) {
  const server = await serve(path.resolve(root));
  const address = `http://127.0.0.1:${server.address().port}/`;
  const args = chromiumargs();
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: args});
  try {
    const page = await browser.newPage();
    // Room for the picture twice over: the canvas stands at scale 2.
    await page.setViewport({width: 1700, height: 1400});
    const errors = [];
    page.firstframe = false;
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push('console: ' + m.text());
      else console.log(`page ${m.type()}: ${m.text()}`);
      if (m.text() === 'orbivane: first frame shown') page.firstframe = true;
    });
    page.on('pageerror', (e) => errors.push('page: ' + e.message));
    page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()} ${r.failure().errorText}`));
    page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
    page.navigated = Date.now();
    await page.goto(address, {waitUntil: 'load'});
    await run(page);
    for (const e of errors) fail(e);
  } finally {
    await browser.close();
    server.close();
  }
}

// Bounded: a page that never shows its first frame fails here. The game's
// functions stand on the page before its WebAssembly does, and throw if
// called then; a throw in the wait's test was seen, on a loaded machine,
// to leave the wait stuck to its timeout. They are asked only once the
// runtime is up, which Module.calledRun says.
async function firstframe(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true &&
                             Module.framesshown() > 0, {timeout: 30000, polling: 50});
  for (let i = 0; i < 100 && !page.firstframe; ++i) await new Promise((r) => setTimeout(r, 50));
  if (!page.firstframe) fail('no "orbivane: first frame shown" in the console');
  // Said for the record, never judged: speed is the bench's.
  console.log(`first frame seen ${Date.now() - page.navigated} ms after the page was asked for`);
}

// The whole page: its first frame, its size, then every step.
async function play(page) {
  await firstframe(page);
  const state = await page.evaluate(() => Module.gamestate());
  if (state !== 0) fail(`the first frame shows state ${state}, not the menu's 0`);
  const size = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return [Module.canvas.width, Module.canvas.height, r.width, r.height];
  });
  if (size[0] !== 792 || size[1] !== 571) fail(`the canvas is ${size[0]} by ${size[1]}, not 792 by 571`);
  if (size[2] !== 1584 || size[3] !== 1142) fail(`the canvas stands ${size[2]} by ${size[3]} in the page, not twice its size`);
  console.log(`first frame of the menu shown on a ${size[0]} by ${size[1]} canvas, standing ${size[2]} by ${size[3]}`);
  // The credits name each licence the page ships under, and each is there.
  const credits = await page.evaluate(async () => Promise.all([...document.querySelectorAll('#below a')].map(
      async (a) => [a.getAttribute('href'), (await fetch(a.href)).status])));
  for (const licence of ['LICENSE.txt', 'copyright.txt', 'fluidsynth-LICENSE.txt', 'js-synthesizer-LICENSE.txt',
                         'TimGM6mb-copyright.txt', 'GPL-2.txt']) {
    const link = credits.find(([href]) => href === licence);
    if (!link) fail(`the page's credits do not link ${licence}`);
    else if (link[1] !== 200) fail(`the page's credits link ${licence}, which answers ${link[1]}`);
  }
  for (const step of steps) {
    await step.act(page);
    try {
      await page.waitForFunction((want) => Module.gamestate() === want, {timeout: 10000, polling: 20}, step.state);
      console.log(`${step.what}: state ${step.state}`);
    } catch (e) {
      fail(`${step.what}: the game stays in state ${await page.evaluate(() => Module.gamestate())}, not ${step.state}`);
      return;
    }
  }
  // Exit ends the game, and the page says so.
  await press('Enter', 'ArrowDown', 'Enter')(page);
  try {
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('The game has ended'),
                               {timeout: 10000, polling: 20});
    const line = await page.$eval('#status', (e) => e.textContent);
    if (line !== 'The game has ended: load the page again to play again.') fail(`Exit: the page says '${line}'`);
    else console.log(`Exit ends the game: '${line}'`);
  } catch (e) {
    fail(`Exit chosen, the page still says '${await page.$eval('#status', (e) => e.textContent)}'`);
  }
}

// A page whose ufo.obj is missing: the error box shows the desktop's text
// over the canvas, and the game waits behind it, showing no frame; the
// Enter that presses OK closes it and does not reach the game, which then
// shows its menu and stays there.
async function missingmodel(page) {
  await page.waitForSelector('#errorbox:not([hidden])', {timeout: 30000});
  const text = await page.$eval('#errortext', (e) => e.textContent);
  if (text !== 'could not open file') fail(`the error box says '${text}', not 'could not open file'`);
  const frames = await page.evaluate(() => typeof Module._orbivane_framesshown === 'function' ? Module.framesshown() : 0);
  if (frames !== 0) fail(`${frames} frames were shown behind the open error box`);
  console.log(`the error box says '${text}', no frame behind it`);
  await page.keyboard.press('Enter');
  await page.waitForSelector('#errorbox[hidden]', {timeout: 10000});
  await firstframe(page);
  // The menu's cursor turns every frame: a dozen frames later the Enter
  // that closed the box would have started the game.
  await page.waitForFunction(() => Module.framesshown() >= 12, {timeout: 10000, polling: 20});
  const state = await page.evaluate(() => Module.gamestate());
  if (state !== 0) fail(`after the error box the game is in state ${state}, not the menu's 0`);
  else console.log('OK closes the box by Enter; the menu shows, and the Enter did not reach it');
}

// What the frame last shown was drawn from, as the game handed it to the page.
const shown = (page) => page.evaluate(() => ({
  state: Module.gamestate(), x: Module._orbivane_shownplanex(), missiles: Module._orbivane_shownmissiles(),
}));

// In play, each key held until the game shows what it does: the plane
// starts in the middle, 0.66 from either edge, so Left has room to take
// it most of the way, and Right then has room back.
const moves = [
  {key: 'ArrowLeft', what: 'Left held moves the plane left', done: (was, now) => now.x < was.x - 0.5},
  {key: 'ArrowRight', what: 'Right held moves the plane right', done: (was, now) => now.x > was.x + 0.5},
  {key: 'ControlRight', what: 'Right Ctrl held fires a missile', done: (was, now) => now.missiles > was.missiles},
];

async function keys(page) {
  await firstframe(page);
  await press('Enter')(page);
  await page.waitForFunction(() => Module.gamestate() === 1, {timeout: 10000, polling: 20});
  for (const move of moves) {
    const was = await shown(page);
    await page.keyboard.down(move.key);
    // Bounded: held for 5 s of the game's frames, the plane has long
    // crossed the screen, and a missile flies a tick after the key.
    let now = was;
    for (let i = 0; i < 250 && now.state === 1 && !move.done(was, now); ++i) {
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
      now = await shown(page);
    }
    await page.keyboard.up(move.key);
    if (now.state !== 1) fail(`${move.what}: the game left play, in state ${now.state}`);
    else if (!move.done(was, now)) {
      fail(`${move.what}: from x ${was.x} and ${was.missiles} missiles it shows x ${now.x} and ${now.missiles}`);
    } else console.log(`${move.what}: x ${was.x} to ${now.x}, ${was.missiles} missiles to ${now.missiles}`);
  }
}

// The tick rate against the browser's clock, over 10 s of play. The count
// is the ticks due, which the ticker reckons from absolute deadlines on
// the browser's clock: a slow frame delays the ticks' catch-up, never
// their number. Nothing here waits on the machine's speed either: each
// reading is taken in the page's own frame callback and holds the ticks
// due as of some instant the page brackets by its clock (the count shown
// is that of the frame before at the oldest, whose start the browser
// stamps, and of now at the newest); the elapsed time is then a range
// and the count must fit it, one tick each end for the deadline's grain,
// with 0.5 % besides. A loaded machine only widens the brackets. The one
// thing that changes the count is the desktop's rule: a frame late by
// more than 8 ticks forgets the ticks missed. Such a window is said and
// measured again; three in a row are a machine too loaded to judge on,
// and the test skips saying so.
const period = 14;
const tickspan = 10000;

async function tickrate(page) {
  await firstframe(page);
  await press('Enter')(page);
  await page.waitForFunction(() => Module.gamestate() === 1, {timeout: 10000, polling: 20});
  for (let attempt = 1; attempt <= 3; ++attempt) {
    const m = await page.evaluate(async (span) => {
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      // Every frame's stamp from the first reading to the last, for the
      // longest gap between two.
      let gap = 0;
      let last = null;
      let left = -1;
      const stamped = async () => {
        const t = await frame();
        if (last !== null) gap = Math.max(gap, t - last);
        last = t;
        if (Module.gamestate() !== 1 && left < 0) left = Module.gamestate();
        return t;
      };
      const reading = async () => {
        const oldest = await stamped();
        await stamped();
        return {oldest: oldest, ticks: Module._orbivane_shownticksdue(), newest: performance.now()};
      };
      const first = await reading();
      while (performance.now() - first.newest < span) await stamped();
      const second = await reading();
      return {first: first, second: second, gap: gap, left: left};
    }, tickspan);
    if (m.left >= 0) {
      fail(`the game left play for state ${m.left} while the ticks were counted`);
      return;
    }
    if (m.gap > 8 * period) {
      console.log(`window ${attempt}: a frame came ${m.gap.toFixed(1)} ms after the last; measured again`);
      continue;
    }
    const ticks = m.second.ticks - m.first.ticks;
    const least = m.second.oldest - m.first.newest;
    const most = m.second.newest - m.first.oldest;
    const low = (least * 0.995) / period - 1;
    const high = (most * 1.005) / period + 1;
    const what = `${ticks} ticks in ${least.toFixed(1)} to ${most.toFixed(1)} ms of the browser's clock ` +
                 `(${(least / ticks).toFixed(3)} to ${(most / ticks).toFixed(3)} ms a tick)`;
    if (ticks < low || ticks > high) fail(`${what}, not one per ${period} ms within 0.5 %`);
    else console.log(`${what}: one per ${period} ms within 0.5 %`);
    return;
  }
  console.log('SKIP: every window had a frame over 8 ticks late; the machine is too loaded to count ticks on');
  process.exitCode = 77;
}

const scenarios = {play: play, missingmodel: missingmodel, keys: keys, tickrate: tickrate};
const scenario = scenarios[process.argv[3] || 'play'];
if (!scenario) {
  fail(`no test named ${process.argv[3]}`);
} else {
  withpage(folder, scenario).catch((e) => fail(e.stack || String(e)));
}
