// A pad in the page, in headless Chromium: the browser's Gamepad API is
// answered by the test with a stand-in pad of the standard mapping whose
// buttons and sticks the test sets, plugged and pulled as the test says.
// With the pad alone the game is steered through its menus and played.
//   node pad.js PAGEFOLDER after   the pad plugged into the running page
//   node pad.js PAGEFOLDER before  the pad there before the page loads
// Chromium is CHROMIUM (or /usr/bin/chromium); puppeteer-core comes from
// NODE_PATH. Exits 0 when all holds, 1 with a line saying what did not.
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve, chromiumargs} = require('./pageserver');

const folder = process.argv[2];
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// Thrown by a step that did not come true: the test stops there.
class Failed extends Error {}

// The stand-in pad, put into the page before any of its scripts runs. It is
// what a browser hands out for a pad of the standard mapping: 17 buttons
// (0 A, 1 B, 5 right shoulder, 7 right trigger, 8 Back, 9 Start, 12 to 15
// the d-pad's up, down, left, right) and 4 axes (0 and 1 the left stick,
// y growing downwards). navigator.getGamepads() gives a fresh snapshot of
// each slot at every call, as browsers do, and the pad's timestamp moves
// whenever anything on it changes. The page learns of a plug or a pull by
// gamepadconnected and gamepaddisconnected on the window.
function standinpad(present) {
  const released = () => Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  const pad = {id: 'Stand-in pad (STANDARD GAMEPAD)', index: 0, mapping: 'standard', connected: present,
               timestamp: performance.now(), axes: [0, 0, 0, 0], buttons: released()};
  const snapshot = () => ({id: pad.id, index: pad.index, mapping: pad.mapping, connected: pad.connected,
                           timestamp: pad.timestamp, axes: pad.axes.slice(),
                           buttons: pad.buttons.map((b) => ({pressed: b.pressed, touched: b.touched, value: b.value}))});
  const changed = () => { pad.timestamp = Math.max(performance.now(), pad.timestamp + 0.001); };
  // How many times the page has looked at the pads.
  let looks = 0;
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true, writable: true,
    value: function () {
      ++looks;
      return [pad.connected ? snapshot() : null, null, null, null];
    },
  });
  const tell = (type) => {
    const e = new Event(type);
    Object.defineProperty(e, 'gamepad', {value: snapshot()});
    window.dispatchEvent(e);
  };
  // Whether the page listens for pads being plugged in yet.
  let listening = false;
  const add = window.addEventListener;
  window.addEventListener = function (type, ...rest) {
    if (type === 'gamepadconnected') listening = true;
    return add.call(this, type, ...rest);
  };
  window.standinpad = {
    listening: () => listening,
    looks: () => looks,
    plug() {
      pad.axes = [0, 0, 0, 0];
      pad.buttons = released();
      pad.connected = true;
      changed();
      tell('gamepadconnected');
    },
    // Pulled out as it is: what it held goes with it.
    unplug() {
      pad.connected = false;
      changed();
      tell('gamepaddisconnected');
    },
    // Told again it is there, as a browser may tell a page of a pad it already has.
    announce() { tell('gamepadconnected'); },
    // Pressed as far as value (0 to 1); counted pressed from any travel at
    // all, as a browser may count a trigger.
    button(i, value) {
      pad.buttons[i] = {pressed: value > 0, touched: value > 0, value: value};
      changed();
    },
    axis(i, value) {
      pad.axes[i] = value;
      changed();
    },
  };
}

// The standard mapping's buttons and axes by name.
const button = {a: 0, b: 1, rightshoulder: 5, righttrigger: 7, back: 8, start: 9, up: 12, down: 13, left: 14, right: 15};
const stickx = 0;
const sticky = 1;

const setbutton = (page, name, value) => page.evaluate((i, v) => window.standinpad.button(i, v), button[name], value);
const setaxis = (page, i, value) => page.evaluate((a, v) => window.standinpad.axis(a, v), i, value);

// What the frame last shown was drawn from, as the game handed it to the page.
const shown = (page) => page.evaluate(() => ({
  state: Module.gamestate(), x: Module._orbivane_shownplanex(), missiles: Module._orbivane_shownmissiles(),
}));

// Until the page has looked at the pads n more times: while a pad is
// plugged in, every poll of the game's events looks (once a frame or more)
// and the game acts in that frame on what it saw.
async function looks(page, n) {
  const from = await page.evaluate(() => window.standinpad.looks());
  await page.waitForFunction((want) => window.standinpad.looks() >= want, {timeout: 10000, polling: 10}, from + n);
}

// Until the browser has shown the page's next frame: the game's step of
// this frame has run by then (a frame with nothing new draws nothing).
const nextframe = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));

// A control pushed, held while the game looks at it a few times, and let go.
async function push(page, control) {
  await control(page, 1);
  await looks(page, 3);
  await control(page, 0);
  await looks(page, 3);
}
const tap = (name) => (page, v) => setbutton(page, name, v);
// A trigger pressed as far as travel (0 to 1), or let go.
const press = (name, travel) => (page, v) => setbutton(page, name, v * travel);
const tilt = (axis, way) => (page, v) => setaxis(page, axis, way * v);

async function expectstate(page, want, what) {
  try {
    await page.waitForFunction((s) => Module.gamestate() === s, {timeout: 10000, polling: 20}, want);
  } catch (e) {
    throw new Failed(`${what}: the game stays in state ${(await shown(page)).state}, not ${want}`);
  }
  console.log(`${what}: state ${want}`);
}

// On the menu, pushes and presses and the state each brings. The highlight
// starts on Play; choosing shows where the pushes left it.
const menusteps = [
  {pushes: [tilt(sticky, 1)], press: 'a', state: 3, what: 'the stick down, then A, opens the instructions'},
  {pushes: [], press: 'b', state: 0, what: 'B goes back to the menu'},
  {pushes: [tap('up'), tap('down')], press: 'start', state: 3,
   what: 'the d-pad up and down, then Start, opens the instructions'},
  {pushes: [], press: 'back', state: 0, what: 'Back goes back to the menu'},
  {pushes: [tilt(sticky, -1)], press: 'a', state: 1, what: 'the stick up, then A, starts a game'},
];

// In play, a control held until the game shows what it does (bounded: held
// for 5 s of the game's frames the plane has long crossed the screen, and a
// missile flies a tick after the press). The plane starts in the middle,
// 0.66 from either edge.
const moves = [
  {hold: tilt(stickx, -1), what: 'the stick left steers left', done: (was, now) => now.x < was.x - 0.3},
  {hold: tilt(stickx, 1), what: 'the stick right steers right', done: (was, now) => now.x > was.x + 0.3},
  {hold: tap('left'), what: 'the d-pad left steers left', done: (was, now) => now.x < was.x - 0.3},
  {hold: tap('right'), what: 'the d-pad right steers right', done: (was, now) => now.x > was.x + 0.3},
  {hold: tap('a'), what: 'A fires', done: (was, now) => now.missiles > was.missiles},
  {hold: tap('rightshoulder'), what: 'the right shoulder fires', done: (was, now) => now.missiles > was.missiles},
  {hold: press('righttrigger', 0.6), what: 'the right trigger past half its travel fires',
   done: (was, now) => now.missiles > was.missiles},
];

async function holduntil(page, move) {
  const was = await shown(page);
  await move.hold(page, 1);
  let now = was;
  for (let i = 0; i < 250 && now.state === 1 && !move.done(was, now); ++i) {
    await nextframe(page);
    now = await shown(page);
  }
  await move.hold(page, 0);
  if (now.state !== 1) throw new Failed(`${move.what}: the game left play, in state ${now.state}`);
  if (!move.done(was, now)) {
    throw new Failed(`${move.what}: from x ${was.x} and ${was.missiles} missiles it shows x ${now.x} and ` +
                     `${now.missiles}`);
  }
  console.log(`${move.what}: x ${was.x.toFixed(3)} to ${now.x.toFixed(3)}, ${was.missiles} missiles to ${now.missiles}`);
}

// The right trigger pressed a little, which the browser already counts as
// pressed, does not fire: the desktop's trigger fires from half its travel.
// Held for 60 ticks, four times a missile's cooldown; a count of missiles
// in flight that rises is a shot.
async function lighttrigger(page) {
  const travel = 0.3;
  const ticks = () => page.evaluate(() => Module._orbivane_shownticksdue());
  let last = await shown(page);
  await press('righttrigger', travel)(page, 1);
  const until = (await ticks()) + 60;
  let fired = false;
  for (let i = 0; i < 1000 && !fired && (await ticks()) < until; ++i) {
    await nextframe(page);
    const now = await shown(page);
    fired = now.missiles > last.missiles;
    last = now;
  }
  await press('righttrigger', travel)(page, 0);
  if (fired) throw new Failed(`the right trigger at ${travel} of its travel fires`);
  console.log(`the right trigger at ${travel} of its travel does not fire`);
}

// Until the plane has come to rest: the same x over ten frames in a row.
async function atrest(page) {
  let last = await shown(page);
  for (let still = 0, i = 0; i < 300; ++i) {
    await nextframe(page);
    const now = await shown(page);
    still = now.x === last.x ? still + 1 : 0;
    last = now;
    if (still >= 10) return now.x;
  }
  throw new Failed(`the plane never comes to rest; it is at x ${last.x}`);
}

// Until the game takes pads: SDL's pads are looked for once the first frame
// is shown, and from then on the page listens for pads plugged in.
async function takingpads(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true &&
                             Module.framesshown() > 0 && window.standinpad.listening(), {timeout: 30000, polling: 50});
}

// The pad plugged into the running page drives the whole game; pulled out
// with Right held, the plane stops; plugged in again, it plays.
async function after(page) {
  await takingpads(page);
  if ((await shown(page)).state !== 0) throw new Failed('the first frame does not show the menu');
  await page.evaluate(() => window.standinpad.plug());
  // The game looks at a pad once it has taken it up.
  await looks(page, 1);
  for (const step of menusteps) {
    for (const control of step.pushes) await push(page, control);
    await push(page, tap(step.press));
    await expectstate(page, step.state, step.what);
  }
  await lighttrigger(page);
  for (const move of moves) await holduntil(page, move);
  await push(page, tap('start'));
  await expectstate(page, 2, 'Start pauses');
  await push(page, tap('start'));
  await expectstate(page, 1, 'Start resumes');
  await push(page, tap('b'));
  await expectstate(page, 0, 'B goes back to the menu');
  await push(page, tap('a'));
  await expectstate(page, 1, 'A plays on');

  // Pulled out while Right is held: nothing holds it any more. From the
  // left half, a held Right would take the plane to the right edge, 0.66.
  await holduntil(page, {hold: tilt(stickx, -1), what: 'the stick left steers left', done: (was, now) => now.x < -0.3});
  await atrest(page);
  await setbutton(page, 'right', 1);
  const from = (await shown(page)).x;
  for (let i = 0; i < 250 && (await shown(page)).x < from + 0.05; ++i) await nextframe(page);
  await page.evaluate(() => window.standinpad.unplug());
  const moving = (await shown(page)).x;
  const rest = await atrest(page);
  if (rest > 0.3) throw new Failed(`pulled out with Right held at x ${moving}, the plane goes on to x ${rest}`);
  console.log(`pulled out with Right held at x ${moving.toFixed(3)}, the plane stops at x ${rest.toFixed(3)}`);
  for (let i = 0; i < 30; ++i) await nextframe(page);
  const later = (await shown(page)).x;
  if (later !== rest) throw new Failed(`the pad pulled out, the plane moves on from x ${rest} to x ${later}`);

  await page.evaluate(() => window.standinpad.plug());
  await looks(page, 1);
  await holduntil(page, {hold: tilt(stickx, 1), what: 'plugged in again, the stick right steers right',
                         done: (was, now) => now.x > was.x + 0.3});
  await push(page, tap('start'));
  await expectstate(page, 2, 'plugged in again, Start pauses');
}

// The pad there before the page loads: found as the game looks for pads,
// and told of once more after (as a browser may), it plays, as one pad.
async function before(page) {
  await takingpads(page);
  await looks(page, 1);
  await page.evaluate(() => window.standinpad.announce());
  await push(page, tap('a'));
  await expectstate(page, 1, 'A starts a game');
  await holduntil(page, moves[3]);
  await push(page, tap('start'));
  await expectstate(page, 2, 'Start pauses');
  await push(page, tap('start'));
  await expectstate(page, 1, 'Start resumes');
  await push(page, tap('b'));
  await expectstate(page, 0, 'B goes back to the menu');
}

async function run(scenario, present) {
  const server = await serve(path.resolve(folder));
  const args = chromiumargs();
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: args});
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push('console: ' + m.text());
      else console.log(`page ${m.type()}: ${m.text()}`);
    });
    page.on('pageerror', (e) => errors.push('page: ' + e.message));
    await page.evaluateOnNewDocument(standinpad, present);
    await page.goto(`http://127.0.0.1:${server.address().port}/`, {waitUntil: 'load'});
    await scenario(page);
  } finally {
    await browser.close();
    server.close();
    // Said even when a step failed: an error in the page is often why.
    for (const e of errors) console.error('FAIL: ' + e);
    if (errors.length > 0) process.exitCode = 1;
  }
}

const scenarios = {after: [after, false], before: [before, true]};
const chosen = scenarios[process.argv[3]];
if (!chosen) {
  console.error(`FAIL: no test named ${process.argv[3]}`);
  process.exitCode = 1;
} else {
  run(...chosen).catch((e) => {
    console.error('FAIL: ' + (e instanceof Failed ? e.message : e.stack || String(e)));
    process.exitCode = 1;
  });
}
