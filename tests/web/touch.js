// The page on a phone, its buttons and its offline start, in headless Chromium:
//   node touch.js PAGEFOLDER touch WIDTH HEIGHT [SHOT.png]
//       a touch screen of that size: the whole picture in view, the touch
//       buttons off the picture where it has bars, and a game started,
//       steered both ways, fired while steering, paused, resumed and left
//       by touch alone; a key hides the buttons and a touch brings them
//       back; nothing scrolls or zooms. SHOT, when given, is a picture of
//       the page in play.
//   node touch.js PAGEFOLDER firsttouch
//       a touch screen that says its pointer is fine: the desktop's page
//       until the first touch, a tap on Play that starts the game where the
//       word stood as the finger came, then the touch layout
//   node touch.js PAGEFOLDER buttons
//       a desktop's page (no touch, as before): the fullscreen button, F11
//       and Alt+Enter agree; the sound button and M agree
//   node touch.js PAGEFOLDER offline
//       the manifest and its icons; the offline worker keeps every file of
//       the folder, and the page then starts with no network; a new build
//       of the page (a copy of the folder, one file changed and the worker
//       written anew) brings its own cache, which replaces the old
// Chromium is CHROMIUM (or /usr/bin/chromium); puppeteer-core comes from
// NODE_PATH. Exits 0 when all holds, 1 with a line saying what did not.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve, chromiumargs} = require('./pageserver');

// The offline test changes its page: it works on a copy.
const what = process.argv[3];
const folder = what === 'offline' ? copyof(path.resolve(process.argv[2])) : path.resolve(process.argv[2]);
function copyof(from) {
  const to = fs.mkdtempSync(path.join(require('os').tmpdir(), 'orbivane-offline-'));
  fs.cpSync(from, to, {recursive: true});
  process.on('exit', () => fs.rmSync(to, {recursive: true, force: true}));
  return to;
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

let failed = false;
function fail(text) {
  console.error('FAIL: ' + text);
  failed = true;
  process.exitCode = 1;
}

const until = (page, fn, arg, timeout = 10000) => page.waitForFunction(fn, {timeout: timeout, polling: 20}, arg);
const state = (page) => page.evaluate(() => Module.gamestate());
const frame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));

// A step that must bring the game to a state: said, or failed with where it stands.
async function reach(page, want, text) {
  try {
    await until(page, (w) => Module.gamestate() === w, want);
    console.log(`${text}: state ${want}`);
    return true;
  } catch (e) {
    fail(`${text}: the game stays in state ${await state(page)}, not ${want}`);
    return false;
  }
}

async function launch(viewport) {
  const args = chromiumargs();
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: args});
  const page = await watched(await browser.newPage(), viewport);
  return {browser: browser, page: page};
}

// Every error the page's console shows, every page error and every failed
// request is kept, and fails the test.
async function watched(page, viewport) {
  await page.setViewport(viewport);
  page.errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push('console: ' + m.text());
    else console.log(`page ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => page.errors.push('page: ' + e.message));
  page.on('requestfailed', (r) => page.errors.push(`request failed: ${r.url()} ${r.failure().errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) page.errors.push(`${r.status()} for ${r.url()}`); });
  return page;
}

// Bounded: the game's functions are asked only once its runtime is up.
async function firstframe(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true &&
                             Module.framesshown() > 0, {timeout: 30000, polling: 50});
}

// --- Touch ----------------------------------------------------------------

// Where things stand in the view, in CSS pixels.
const rect = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
          shown: !e.closest('[hidden]') && r.width > 0};
});
const middle = (r) => ({x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2});
const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
                          b.top < a.bottom - 0.5;

// Fingers on the screen through Chromium's own touch input: each call
// names every finger down after it, by id; one left out is lifted (a touch
// end naming it), a new one comes down (a touch start naming every finger
// then down), and those that stay move where they are named.
async function fingers(page, down) {
  const was = page.touching || {};
  const point = (id, p) => ({x: p.x, y: p.y, id: Number(id)});
  const lifted = Object.keys(was).filter((id) => !(id in down)).map((id) => point(id, was[id]));
  const staying = Object.keys(down).filter((id) => id in was).map((id) => point(id, down[id]));
  const all = Object.keys(down).map((id) => point(id, down[id]));
  if (lifted.length) await page.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: lifted});
  if (staying.length) await page.cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: staying});
  if (all.length > staying.length) await page.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: all});
  page.touching = Object.assign({}, down);
}
async function tap(page, point) {
  await fingers(page, {1: point});
  await fingers(page, {});
}
// The picture's pixel (x, y) in the view.
async function onpicture(page, x, y) {
  const c = await rect(page, '#canvas');
  return {x: c.left + (x + 0.5) * c.width / 792, y: c.top + (y + 0.5) * c.height / 571};
}

const shown = (page) => page.evaluate(() => ({
  state: Module.gamestate(), x: Module._orbivane_shownplanex(), missiles: Module._orbivane_shownmissiles(),
}));

// Fingers held on buttons until the game shows what they do, then lifted.
// Bounded: 5 s of the game's frames takes the plane across the screen. The
// plane drifts on a little once let go; a key left down shows in the next
// hold, whose steering it would undo.
async function hold(page, names, done, text) {
  const down = {};
  let id = 10;
  for (const name of names) down[++id] = middle(await rect(page, '#touch' + name));
  const was = await shown(page);
  await fingers(page, down);
  let now = was;
  for (let i = 0; i < 250 && now.state === 1 && !done(was, now); ++i) {
    await frame(page);
    now = await shown(page);
  }
  await fingers(page, {});
  if (!done(was, now)) fail(`${text}: from x ${was.x} and ${was.missiles} missiles it shows x ${now.x} and ` +
                            `${now.missiles}, state ${now.state}`);
  else console.log(`${text}: x ${was.x.toFixed(3)} to ${now.x.toFixed(3)}, missiles ${was.missiles} to ${now.missiles}`);
}

async function nothingmoved(page, text) {
  const view = await page.evaluate(() => ({x: window.scrollX, y: window.scrollY, top: document.scrollingElement.scrollTop,
                                            zoom: window.visualViewport ? window.visualViewport.scale : 1}));
  if (view.x !== 0 || view.y !== 0 || view.top !== 0) fail(`${text}: the page scrolled to (${view.x}, ${view.y})`);
  if (view.zoom !== 1) fail(`${text}: the page zoomed to ${view.zoom}`);
}

async function touch(page, width, height, shot) {
  page.cdp = await page.createCDPSession();
  page.touching = {};
  await firstframe(page);
  // The whole picture in view, as large as the view allows, its shape kept.
  const c = await rect(page, '#canvas');
  const inview = c.left >= -0.5 && c.top >= -0.5 && c.right <= width + 0.5 && c.bottom <= height + 0.5;
  const filled = Math.abs(c.width - width) <= 1 || Math.abs(c.height - height) <= 1;
  const shape = Math.abs(c.width / c.height - 792 / 571) < 0.01;
  if (!inview || !filled || !shape) {
    fail(`the picture stands at (${c.left}, ${c.top}) ${c.width} by ${c.height} in a view of ${width} by ${height}`);
  } else console.log(`the whole picture in view: ${c.width.toFixed(1)} by ${c.height.toFixed(1)} at (${c.left.toFixed(1)}, ${c.top.toFixed(1)})`);
  const bars = c.left >= 50 || c.top >= 50;
  if (!bars) fail('a phone\'s view leaves the picture no bars; the test means to check the buttons stay off it');

  // The word Play, tapped, starts the game.
  await tap(page, await onpicture(page, 380, 267));
  if (!await reach(page, 1, 'a tap on Play starts the game')) return;
  await until(page, () => { const e = document.getElementById('touchfire'); return e && !e.closest('[hidden]'); });
  const names = ['left', 'right', 'fire', 'pause', 'menu', 'about'];
  for (const name of names) {
    const r = await rect(page, '#touch' + name);
    if (!r.shown) fail(`in play the ${name} button is not shown`);
    else if (r.left < -0.5 || r.top < -0.5 || r.right > width + 0.5 || r.bottom > height + 0.5) {
      fail(`the ${name} button stands out of view at (${r.left}, ${r.top})`);
    } else if (overlap(r, c)) fail(`the ${name} button covers the picture, which has bars`);
    else if (r.width < 44) fail(`the ${name} button is ${r.width} px wide, too small for a finger`);
  }
  console.log('in play every button shows, in view, off the picture');
  if (shot) {
    await page.screenshot({path: shot});
    console.log(`the page in play: ${shot}`);
  }

  await hold(page, ['left'], (was, now) => now.x < was.x - 0.5, 'the left button held steers left');
  await hold(page, ['right'], (was, now) => now.x > was.x + 0.5, 'the right button held steers right');
  await hold(page, ['left', 'fire'], (was, now) => now.missiles > was.missiles && now.x < was.x - 0.05,
             'the left and fire buttons held together steer and fire');
  // Two fingers, one lifted: the other's button stays held.
  {
    const l = middle(await rect(page, '#touchright')), f = middle(await rect(page, '#touchfire'));
    await fingers(page, {1: l, 2: f});
    for (let i = 0; i < 5; ++i) await frame(page);
    await fingers(page, {1: l});
    const was = await shown(page);
    let now = was;
    for (let i = 0; i < 250 && now.state === 1 && now.x < was.x + 0.2; ++i) {
      await frame(page);
      now = await shown(page);
    }
    await fingers(page, {});
    if (now.x < was.x + 0.2) fail(`fire lifted while right is held, the plane goes from x ${was.x} to ${now.x} only`);
    else console.log(`fire lifted while right is held: the plane steers on right, x ${was.x.toFixed(3)} to ${now.x.toFixed(3)}`);
  }
  // A finger slid from the left button onto the right steers right.
  {
    const l = middle(await rect(page, '#touchleft')), r = middle(await rect(page, '#touchright'));
    await fingers(page, {1: l});
    for (let i = 0; i < 5; ++i) await frame(page);
    await fingers(page, {1: {x: (l.x + r.x) / 2, y: l.y}});
    await fingers(page, {1: r});
    const was = await shown(page);
    let now = was;
    for (let i = 0; i < 250 && now.state === 1 && now.x < was.x + 0.2; ++i) {
      await frame(page);
      now = await shown(page);
    }
    await fingers(page, {});
    if (now.x < was.x + 0.2) fail(`a finger slid from left onto right, the plane goes from x ${was.x} to ${now.x} only`);
    else console.log(`a finger slid from left onto right steers right: x ${was.x.toFixed(3)} to ${now.x.toFixed(3)}`);
  }
  await nothingmoved(page, 'steering and firing');

  await tap(page, middle(await rect(page, '#touchpause')));
  if (!await reach(page, 2, 'the pause button pauses')) return;
  await tap(page, middle(await rect(page, '#touchpause')));
  if (!await reach(page, 1, 'the pause button resumes')) return;

  // A key of the keyboard's own (one the game does nothing with) hides the
  // buttons; a touch on the picture (nothing, in play) brings them back.
  await page.keyboard.press('Shift');
  try {
    await until(page, () => document.getElementById('touchkeys').hidden);
    console.log('a key hides the buttons');
  } catch (e) {
    fail('a key pressed, the touch buttons stay');
  }
  await tap(page, await onpicture(page, 396, 100));
  try {
    await until(page, () => !document.getElementById('touchkeys').hidden);
    console.log('a touch brings them back');
  } catch (e) {
    fail('touched again, the touch buttons stay hidden');
  }
  if (await state(page) !== 1) fail(`the touch that brought the buttons back left play for state ${await state(page)}`);
  // A pad in use (the browser's pads answered by the test: one whose right
  // stick, which the game leaves alone, is pushed) hides them too.
  await page.evaluate(() => {
    const button = {pressed: false, touched: false, value: 0};
    const pad = {id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
                 axes: [0, 0, 0.9, 0], buttons: Array.from({length: 17}, () => button)};
    navigator.getGamepads = () => [pad, null, null, null];
  });
  try {
    await until(page, () => document.getElementById('touchkeys').hidden);
    console.log('a pad in use hides the buttons');
  } catch (e) {
    fail('a pad in use, the touch buttons stay');
  }
  await page.evaluate(() => { navigator.getGamepads = () => [null, null, null, null]; });
  await tap(page, await onpicture(page, 396, 100));
  try {
    await until(page, () => !document.getElementById('touchkeys').hidden);
  } catch (e) {
    fail('the pad let go and the screen touched, the touch buttons stay hidden');
  }

  // A finger dragged up and down the picture and the bars: nothing scrolls.
  for (const start of [await onpicture(page, 396, 400), {x: Math.max(4, c.left / 2), y: Math.max(4, c.top / 2)}]) {
    await fingers(page, {1: start});
    for (let i = 1; i <= 5; ++i) await fingers(page, {1: {x: start.x, y: Math.max(1, start.y - i * 40)}});
    await fingers(page, {});
  }
  await nothingmoved(page, 'a finger dragged over the page');

  // The "i" opens the page's lines (credits, fullscreen, sound) over the
  // stage, and closes them.
  for (const open of [true, false]) {
    await tap(page, middle(await rect(page, '#touchabout')));
    const lines = await rect(page, '#below');
    if (lines.shown !== open || (open && lines.height < 40)) fail(`the "i" tapped, the page's lines shown: ${lines.shown}`);
  }
  console.log('the "i" opens and closes the page\'s lines');

  await tap(page, middle(await rect(page, '#touchmenu')));
  if (!await reach(page, 0, 'the menu button goes back to the menu')) return;
  await nothingmoved(page, 'the whole game');
  // One tap is one click: on the instructions a tap where Instructions
  // stands goes back to the menu, and a second click would open them again.
  await tap(page, await onpicture(page, 380, 332));
  if (!await reach(page, 3, 'a tap on Instructions opens them')) return;
  await tap(page, await onpicture(page, 380, 332));
  if (!await reach(page, 0, 'a tap on the instructions goes back to the menu')) return;
  for (let i = 0; i < 5; ++i) await frame(page);
  if (await state(page) !== 0) fail(`one tap on the instructions clicked twice: state ${await state(page)}`);

  // The buttons of play go with it, the next frame.
  await frame(page);
  await frame(page);
  for (const name of ['left', 'right', 'fire', 'pause', 'menu']) {
    if ((await rect(page, '#touch' + name)).shown) fail(`on the menu the ${name} button still shows`);
  }
}

async function firsttouch(page) {
  page.cdp = await page.createCDPSession();
  page.touching = {};
  await firstframe(page);
  const before = await page.evaluate(() => document.documentElement.classList.contains('touch'));
  if (before) fail('with a fine pointer the page is laid out for touch before any touch');
  await tap(page, await onpicture(page, 380, 267));
  if (!await reach(page, 1, 'the first touch, on Play, starts the game')) return;
  try {
    await until(page, () => document.documentElement.classList.contains('touch') &&
                !document.getElementById('touchkeys').hidden);
  } catch (e) {
    return fail('touched, the page is not laid out for touch');
  }
  const c = await rect(page, '#canvas');
  if (c.right > 844.5 || c.bottom > 390.5) fail(`after the first touch the picture stands ${c.width} by ${c.height}`);
  else console.log(`after the first touch the page is laid out for it: the picture ${c.width.toFixed(1)} by ${c.height.toFixed(1)}`);
}

// --- Buttons --------------------------------------------------------------

const looks = (page) => page.evaluate(() => ({
  full: document.fullscreenElement === document.getElementById('stage'),
  fulltext: document.getElementById('fullscreen').textContent,
  fullpressed: document.getElementById('fullscreen').getAttribute('aria-pressed'),
  muted: Module._orbivane_soundmuted() === 1,
  gain: Module.orbivaneaudio && Module.orbivaneaudio.master ? Module.orbivaneaudio.master.gain.value : null,
  soundtext: document.getElementById('sound').textContent,
  soundpressed: document.getElementById('sound').getAttribute('aria-pressed'),
  state: Module.gamestate(),
}));

async function buttons(page) {
  await firstframe(page);
  // A page with a mouse and a keyboard is today's: no touch layout.
  const plain = await page.evaluate(() => ({touch: document.documentElement.classList.contains('touch'),
                                            layer: document.getElementById('touchkeys') !== null,
                                            width: Module.canvas.getBoundingClientRect().width}));
  if (plain.touch || plain.layer) fail('a page never touched, with a mouse, has the touch layout');
  if (plain.width !== 1584) fail(`the canvas stands ${plain.width} wide, not at twice its size`);

  const fullsteps = [
    {act: () => page.keyboard.press('F11'), full: true, what: 'F11 makes the page fullscreen'},
    {act: () => page.keyboard.press('F11'), full: false, what: 'F11 leaves it'},
    {act: () => page.click('#fullscreen'), full: true, what: 'the fullscreen button makes it fullscreen'},
    {act: () => page.keyboard.press('F11'), full: false, what: 'F11 leaves it again'},
    {act: async () => { await page.keyboard.down('Alt'); await page.keyboard.press('Enter'); await page.keyboard.up('Alt'); },
     full: true, what: 'Alt+Enter makes it fullscreen'},
    {act: () => page.keyboard.press('F11'), full: false, what: 'F11 leaves it once more'},
  ];
  for (const step of fullsteps) {
    await step.act();
    try {
      await until(page, (want) => (document.fullscreenElement !== null) === want &&
                  document.getElementById('fullscreen').getAttribute('aria-pressed') === String(want), step.full);
    } catch (e) { /* said below */ }
    const now = await looks(page);
    const text = step.full ? 'Leave fullscreen' : 'Fullscreen';
    if (now.full !== step.full || now.fulltext !== text || now.fullpressed !== String(step.full)) {
      fail(`${step.what}: fullscreen ${now.full}, the button says '${now.fulltext}' (pressed ${now.fullpressed})`);
    } else console.log(`${step.what}; the button says '${now.fulltext}'`);
    // The page's keys are not the game's: Enter would have started play.
    if (now.state !== 0) fail(`${step.what}: the game went to state ${now.state}`);
  }

  const soundsteps = [
    {act: () => page.keyboard.press('m'), muted: true, what: 'M turns the sound off'},
    {act: () => page.click('#sound'), muted: false, what: 'the sound button turns it on'},
    {act: () => page.click('#sound'), muted: true, what: 'the sound button turns it off'},
    {act: () => page.keyboard.press('m'), muted: false, what: 'M turns it on again'},
  ];
  for (const step of soundsteps) {
    await step.act();
    try {
      await until(page, (want) => Module._orbivane_soundmuted() === (want ? 1 : 0) &&
                  document.getElementById('sound').getAttribute('aria-pressed') === String(want), step.muted);
    } catch (e) { /* said below */ }
    const now = await looks(page);
    const text = step.muted ? 'Sound: off' : 'Sound: on';
    if (now.muted !== step.muted || now.soundtext !== text || (now.gain !== null && now.gain !== (step.muted ? 0 : 1))) {
      fail(`${step.what}: muted ${now.muted}, master gain ${now.gain}, the button says '${now.soundtext}'`);
    } else console.log(`${step.what}: master gain ${now.gain}, the button says '${now.soundtext}'`);
  }
  // The keys still reach the game after the buttons took the focus.
  await page.keyboard.press('Enter');
  await reach(page, 1, 'Enter after the buttons plays');
}

// --- Offline --------------------------------------------------------------

// A PNG's width and height, from its header.
function pngsize(bytes) {
  const b = Buffer.from(bytes);
  if (b.length < 24 || b.toString('latin1', 1, 4) !== 'PNG') return null;
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

async function manifest(page) {
  const m = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    if (!link) return null;
    const text = await (await fetch(link.href)).text();
    const json = JSON.parse(text);
    const icons = [];
    for (const icon of json.icons || []) {
      const bytes = new Uint8Array(await (await fetch(new URL(icon.src, link.href))).arrayBuffer());
      icons.push({sizes: icon.sizes, purpose: icon.purpose || 'any', type: icon.type, bytes: Array.from(bytes.slice(0, 32))});
    }
    return {json: json, icons: icons};
  });
  if (!m) return fail('the page links no manifest');
  const j = m.json;
  const want = {name: 'Orbivane', display: 'fullscreen', orientation: 'landscape', background_color: '#000000'};
  for (const [key, value] of Object.entries(want)) if (j[key] !== value) fail(`the manifest's ${key} is ${j[key]}, not ${value}`);
  if (!j.short_name) fail('the manifest has no short_name');
  if (!j.start_url || /^[a-z]+:|^\//.test(j.start_url)) fail(`the manifest's start_url ${j.start_url} is not relative`);
  for (const size of [192, 512]) {
    for (const purpose of ['any', 'maskable']) {
      const icon = m.icons.find((i) => i.sizes === `${size}x${size}` && i.purpose.split(' ').includes(purpose));
      const got = icon && pngsize(icon.bytes);
      if (!icon) fail(`the manifest has no ${size} by ${size} icon for ${purpose}`);
      else if (!got || got[0] !== size || got[1] !== size) fail(`the ${size} icon for ${purpose} is no PNG of that size`);
    }
  }
  console.log(`the manifest names ${j.name}, ${j.display}, ${j.orientation}, and its icons are PNGs of their sizes`);
}

// Every file of the folder, as the page's address names it.
function pagefiles(root) {
  const out = [];
  (function walk(dir, prefix) {
    for (const e of fs.readdirSync(dir, {withFileTypes: true})) {
      if (e.isDirectory()) walk(path.join(dir, e.name), prefix + e.name + '/');
      else out.push(prefix + e.name);
    }
  })(root, '');
  return out;
}

async function offline(page, server, address) {
  await firstframe(page);
  await manifest(page);
  // The worker takes the page over, and its cache comes to hold every file.
  // The worker's own script the browser keeps with the worker.
  const files = pagefiles(folder).filter((f) => f !== 'sw.js');
  let kept = null;
  try {
    await until(page, () => navigator.serviceWorker && navigator.serviceWorker.controller !== null, null, 60000);
    await until(page, async (count) => {
      const names = (await caches.keys()).filter((n) => n.startsWith('orbivane-'));
      if (names.length !== 1) return false;
      const keys = await (await caches.open(names[0])).keys();
      return keys.length >= count;
    }, files.length, 60000);
    kept = await page.evaluate(async () => {
      const name = (await caches.keys()).find((n) => n.startsWith('orbivane-'));
      return {name: name, urls: (await (await caches.open(name)).keys()).map((r) => r.url)};
    });
  } catch (e) {
    return fail(`the offline worker did not take the page over and keep its files: ${e.message}`);
  }
  const base = address;
  const missing = files.filter((f) => !kept.urls.includes(base + f.split('/').map(encodeURIComponent).join('/')));
  if (missing.length) return fail(`the offline cache ${kept.name} lacks ${missing.join(', ')}`);
  console.log(`the worker controls the page; its cache ${kept.name} holds all ${files.length} files`);

  // No network: the browser offline, and the server gone besides.
  await page.setOfflineMode(true);
  const asked = server.asked;
  const port = server.address().port;
  server.close();
  server.closeAllConnections();
  page.errors.length = 0;
  await page.goto(address, {waitUntil: 'load'});
  await firstframe(page);
  const now = await state(page);
  if (now !== 0) fail(`offline, the first frame shows state ${now}, not the menu's`);
  if (server.asked !== asked) fail(`offline, the page asked the server for ${server.asked - asked} files`);
  const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
  if (!controlled) fail('offline, the page is not the worker\'s');
  if (now === 0 && controlled) console.log('offline, the page starts from the worker\'s cache: the menu\'s first frame');

  // A new build: a file changed, the worker written anew, served again at
  // the same address. The visit after it finds the new worker, which takes
  // over once no page of the old one is open; the next visit then has the
  // new cache alone, and the new file.
  const version = /^orbivane-([0-9.]+)-/.exec(kept.name)[1];
  fs.appendFileSync(path.join(folder, 'LICENSE.txt'), '\nA new build.\n');
  const written = require('child_process').spawnSync(
      'bash', [path.join(__dirname, '../../platform/web/page/writeworker.sh'), folder, version], {stdio: 'inherit'});
  if (written.status !== 0) return fail('writeworker.sh could not write the new worker');
  const again = await serve(folder, {port});
  try {
    await page.setOfflineMode(false);
    await page.goto(address, {waitUntil: 'load'});
    await until(page, () => navigator.serviceWorker.getRegistration().then((r) => r && r.waiting !== null), null, 60000);
    const browser = page.browser();
    await page.close();
    const next = await watched(await browser.newPage(), {width: 1700, height: 1400});
    await next.goto(address, {waitUntil: 'load'});
    await firstframe(next);
    await until(next, async (old) => {
      const names = (await caches.keys()).filter((n) => n.startsWith('orbivane-'));
      return names.length === 1 && names[0] !== old;
    }, kept.name, 60000);
    const after = await next.evaluate(async () => ({names: await caches.keys(),
                                                   licence: await (await fetch('LICENSE.txt')).text()}));
    for (const e of next.errors) fail(e);
    if (!after.licence.endsWith('A new build.\n')) fail('after the new build the page is served the old LICENSE.txt');
    else console.log(`a new build's worker took over: its cache ${after.names.join(', ')} replaced ${kept.name}`);
  } catch (e) {
    fail(`a new build's worker did not replace the old cache: ${e.message}`);
  } finally {
    again.close();
  }
}

(async () => {
  const server = await serve(folder);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const width = Number(process.argv[4]), height = Number(process.argv[5]);
  const viewport = what === 'touch' ? {width: width, height: height, hasTouch: true, isMobile: true}
                 : what === 'firsttouch' ? {width: 844, height: 390, hasTouch: true, isMobile: true}
                 : {width: 1700, height: 1400};
  const {browser, page} = await launch(viewport);
  try {
    // A laptop's touch screen beside its mouse: the pointer says it is fine.
    if (what === 'firsttouch') {
      await page.evaluateOnNewDocument(() => {
        const real = window.matchMedia.bind(window);
        const none = () => {};
        window.matchMedia = (query) => query !== '(pointer: coarse)' ? real(query) : {
          matches: false, media: query, onchange: null, addEventListener: none, removeEventListener: none,
          addListener: none, removeListener: none};
      });
    }
    await page.goto(address, {waitUntil: 'load'});
    if (what === 'touch') await touch(page, width, height, process.argv[6]);
    else if (what === 'firsttouch') await firsttouch(page);
    else if (what === 'buttons') await buttons(page);
    else if (what === 'offline') await offline(page, server, address);
    else fail(`no test named ${what}`);
    for (const e of page.errors) fail(e);
  } catch (e) {
    fail(e.stack || String(e));
  } finally {
    await browser.close();
    server.close();
  }
  if (!failed) console.log(`${what}: all holds`);
})();
