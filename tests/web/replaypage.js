// The page's replays in headless Chromium: recordings watched through the
// page's address, its file button and a drop, each line held to the Linux
// game's headless line for the same file; a game played by keys, left, and
// saved through the page's button; files that are no recording, and the
// page's address options.
//   node replaypage.js PAGEFOLDER SCENARIO CASES DOWNLOADS
// SCENARIO is address, button, drop (watch each case's file that way),
// saved, damaged or options. CASES is a file of lines FILE<tab>LINE<tab>HOW:
// the recording, the line the page must show for it and how that line
// stands (agreed, parted, refused). A saved game goes to
// DOWNLOADS/1/, the same game played on and saved again to DOWNLOADS/2/.
// Chromium is CHROMIUM (or /usr/bin/chromium); puppeteer-core comes from
// NODE_PATH. Exits 0 when all holds, 1 with a line saying what did not.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve, chromiumargs} = require('./pageserver');

const [folder, scenarioname, casesfile, downloads] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const cases = casesfile && fs.existsSync(casesfile)
  ? fs.readFileSync(casesfile, 'utf8').split('\n').filter((l) => l !== '').map((l) => {
    const [file, line, stands] = l.split('\t');
    return {file: file, line: line, stands: stands};
  })
  : [];

function fail(text) {
  console.error('FAIL: ' + text);
  process.exitCode = 1;
}

// The page's clock run fast while a whole game is watched, and its frames
// asked for as soon as the last is done: each frame's step is given at most
// eight ticks' worth of time, within the ticker's catch-up rule, so no tick
// is forgotten and the replay runs every tick it holds, only sooner. A
// replay's line depends on its ticks alone, never on when they ran.
function fastclock() {
  const real = performance.now.bind(performance);
  let lastreal = real();
  let now = lastreal;
  performance.now = () => {
    const t = real();
    now += Math.min((t - lastreal) * 50, 8 * 14);
    lastreal = t;
    return now;
  };
  window.requestAnimationFrame = (callback) => setTimeout(() => callback(performance.now()), 0);
}

// Chromium on the page with the query; run(page) does the test. Every error
// in the page's console, every page error, and a recording stopped (the
// recorder's checks of its file misjudging the page's file system) fails it.
async function withpage(query, fast, run) {
  // Each case's file under /cases/ by its own name, as a host would serve a
  // recording beside the page.
  const server = await serve(folder, {beside: new Map(cases.map((c) => ['/cases/' + path.basename(c.file), c.file]))});
  const address = `http://127.0.0.1:${server.address().port}/${query}`;
  const args = chromiumargs();
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: args});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1700, height: 1400});
    const errors = [];
    page.warnings = [];
    page.on('console', (m) => {
      const text = m.text();
      // The missing recording's 404 is the test's own.
      if (m.type() === 'error' && !(page.expect404 && /404/.test(text))) errors.push('console: ' + text);
      else console.log(`page ${m.type()}: ${text}`);
      if (m.type() === 'warn' || m.type() === 'warning') page.warnings.push(text);
      if (/the recording .*(stopped|could not be written)/.test(text)) errors.push('the recording stopped: ' + text);
    });
    page.on('pageerror', (e) => errors.push('page: ' + e.message));
    page.on('requestfailed', (r) => {
      if (!(page.expect404 && r.url().includes('missing'))) errors.push(`request failed: ${r.url()} ${r.failure().errorText}`);
    });
    page.on('response', (r) => { if (r.status() >= 400 && !page.expect404) errors.push(`${r.status()} for ${r.url()}`); });
    page.expect404 = query.includes('missing');
    if (fast) await page.evaluateOnNewDocument(fastclock);
    await page.goto(address, {waitUntil: 'load'});
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true &&
                               Module.framesshown() > 0, {timeout: 30000, polling: 50});
    await run(page, browser);
    for (const e of errors) fail(e);
  } finally {
    await browser.close();
    server.close();
  }
}

const state = (page) => page.evaluate(() => Module.gamestate());
// The game's words in the page's replay line, and how the line stands.
const replayline = (page) => page.evaluate(() => document.getElementById('replaytext').textContent);
const stands = (page) => page.evaluate(() => document.getElementById('replayline').dataset.stands);
const waitstate = (page, want, what) => page.waitForFunction((w) => Module.gamestate() === w,
                                                             {timeout: 10000, polling: 20}, want)
  .then(() => true, async () => {
    fail(`${what}: the game is in state ${await state(page)}, not ${want}`);
    return false;
  });

// Waits, bounded, for the replay's line at its end (a line where it parts
// is a note, and the replay goes on after it): a whole game at the fast
// clock takes some 25 s here.
async function endline(page, what) {
  try {
    await page.waitForFunction(() => ['agreed', 'parted'].includes(document.getElementById('replayline').dataset.stands),
                               {timeout: 240000, polling: 100});
  } catch (e) {
    fail(`${what}: no line at the replay's end; the page says '${await replayline(page)}', state ${await state(page)}`);
    return null;
  }
  return replayline(page);
}

// The file handed to the page as a player's drop would hand it.
async function drop(page, file) {
  const bytes = fs.readFileSync(file).toString('base64');
  await page.evaluate((name, b64) => {
    const raw = atob(b64);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], name));
    document.getElementById('canvas').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                                                           cancelable: true}));
  }, path.basename(file), bytes);
}

async function pick(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser({timeout: 10000}), page.click('#watchreplay')]);
  await chooser.accept([file]);
}

// While a dropped recording plays, P pauses it, no tick running while
// paused, and P resumes; Escape goes back to the menu, and Play goes on
// with the replay. None of it may change the replayed game.
async function paused(page, what) {
  if (!await waitstate(page, 1, `${what}: the replay in play`)) return false;
  await page.waitForFunction(() => Module._orbivane_shownticksdue() >= 640, {timeout: 10000, polling: 5});
  await page.keyboard.press('p');
  if (!await waitstate(page, 2, `${what}: P in the replay`)) return false;
  // The game draws a frame only when what it shows changes: paused, twenty
  // of the page's frames later it has drawn none, so no tick ran.
  const due = await page.evaluate(() => Module._orbivane_shownticksdue());
  const frames = await page.evaluate(() => Module.framesshown());
  await page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const next = () => (++n >= 20 ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }));
  const later = await page.evaluate(() => Module.framesshown());
  if (later !== frames) fail(`${what}: paused, the game drew ${later - frames} frames`);
  await page.keyboard.press('p');
  if (!await waitstate(page, 1, `${what}: P again`)) return false;
  await page.keyboard.press('Escape');
  if (!await waitstate(page, 0, `${what}: Escape in the replay`)) return false;
  await page.keyboard.press('Enter');
  if (!await waitstate(page, 1, `${what}: Play after Escape`)) return false;
  console.log(`${what}: paused at ${due} ticks due and resumed by P, left by Escape, gone on with by Play`);
  return true;
}

// Each case's recording watched to its end, handed over the scenario's
// way; the page's line must be the Linux game's headless line.
async function watch(how) {
  for (const c of cases) {
    const what = `${path.basename(c.file)} through ${how}`;
    const query = how === 'address' ? '?replay=cases/' + encodeURIComponent(path.basename(c.file)) : '';
    await withpage(query, true, async (page) => {
      if (how === 'button') await pick(page, c.file);
      if (how === 'drop') {
        await drop(page, c.file);
        if (!await paused(page, what)) return;
      }
      if (c.stands === 'parted') {
        // Where it parts is said as it happens, and the replay plays on.
        const where = /the replay parts from the recording between ticks \d+ and \d+/.exec(c.line)[0];
        await page.waitForFunction(() => document.getElementById('replayline').dataset.stands === 'note',
                                   {timeout: 60000, polling: 20})
          .catch(() => fail(`${what}: no note as the replay parted`));
        const note = await replayline(page);
        if (note !== where + '; it plays on') fail(`${what}: as it parts the page says '${note}'`);
        else console.log(`${what}: as it parts, '${note}'`);
      }
      const line = await endline(page, what);
      if (line === null) return;
      const said = await page.$eval('#replayline', (e) => e.textContent);
      if (line !== c.line) fail(`${what}: the page says '${line}', the Linux game '${c.line}'`);
      else if (await stands(page) !== c.stands) fail(`${what}: the page's line stands ${await stands(page)}, not ${c.stands}`);
      else console.log(`${what}: '${said}', as the Linux game says, ${c.stands}`);
    });
  }
}

// Holds a key for so long, in real time, while the game plays.
async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await new Promise((r) => setTimeout(r, ms));
  await page.keyboard.up(key);
}

const savebutton = (page) => page.evaluate(() => !document.getElementById('savereplay').hidden);

// The page's button saves the recording into the folder, where it must
// come whole: the page's own file byte for byte, under the page's name.
async function savegame(page, browser, into) {
  fs.mkdirSync(into, {recursive: true});
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: into, eventsEnabled: true});
  const done = new Promise((resolve) => cdp.on('Browser.downloadProgress', (e) => {
    if (e.state === 'completed' || e.state === 'canceled') resolve(e.state);
  }));
  try {
    await page.waitForFunction(() => !document.getElementById('savereplay').hidden, {timeout: 10000, polling: 50});
  } catch (e) {
    fail(`no "Save the replay" button after the game, in state ${await state(page)}`);
    return;
  }
  await page.click('#savereplay');
  const how = await Promise.race([done, new Promise((r) => setTimeout(() => r('no download in 20 s'), 20000))]);
  if (how !== 'completed') {
    fail(`the saved replay: ${how}`);
    return;
  }
  const names = fs.readdirSync(into);
  if (names.length !== 1 || !/^orbivane-\d{8}-\d{6}\.replay$/.test(names[0])) {
    fail(`the saved replay is named ${JSON.stringify(names)}, not orbivane-YYYYMMDD-HHMMSS.replay`);
    return;
  }
  const saved = fs.readFileSync(path.join(into, names[0]));
  const own = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/recordings/game.replay'))));
  if (!saved.equals(own)) fail(`${names[0]} holds ${saved.length} bytes, not the page's own file of ${own.length}`);
  else console.log(`saved ${names[0]}: ${saved.length} bytes, the page's own file`);
}

// A game played by keys: the button stays away in play, and comes once it is
// left; Play goes on with the same game, left again and saved again.
async function saved(page, browser) {
  if (await savebutton(page)) fail('the page offers to save a replay before any game was played');
  await page.keyboard.press('Enter');
  if (!await waitstate(page, 1, 'Enter on the menu')) return;
  await page.keyboard.down('ControlRight');
  await hold(page, 'ArrowRight', 700);
  await hold(page, 'ArrowLeft', 500);
  await page.keyboard.up('ControlRight');
  if (await state(page) !== 1) fail(`the game left play while it was played, for state ${await state(page)}`);
  if (await savebutton(page)) fail('the page offers to save the replay in play');
  await page.keyboard.press('Escape');
  if (!await waitstate(page, 0, 'Escape in play')) return;
  await savegame(page, browser, path.join(downloads, '1'));
  await page.keyboard.press('Enter');
  if (!await waitstate(page, 1, 'Play after Escape')) return;
  await page.waitForFunction(() => document.getElementById('savereplay').hidden, {timeout: 10000, polling: 20})
    .catch(() => fail('the button stays in play after Play went on with the game'));
  await hold(page, 'ArrowLeft', 600);
  await page.keyboard.press('Escape');
  if (!await waitstate(page, 0, 'Escape in play again')) return;
  await savegame(page, browser, path.join(downloads, '2'));
  // Exit ends the game; what it recorded may still be saved.
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Enter');
  try {
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('The game has ended'),
                               {timeout: 10000, polling: 20});
  } catch (e) {
    fail(`Exit chosen, the page says '${await page.$eval('#status', (e) => e.textContent)}'`);
    return;
  }
  await new Promise((r) => setTimeout(r, 300));
  if (!await savebutton(page)) fail('once the game has ended by Exit, the page no longer offers to save its replay');
  else console.log('Exit ends the game; the button still offers its replay');
}

// Files that are no recording, each dropped or picked in turn, in play and
// on the menu: the page shows the game's own words for each, and the game
// goes on as it was, playing on from where it stood.
async function damaged(page) {
  await page.keyboard.press('Enter');
  if (!await waitstate(page, 1, 'Enter on the menu')) return;
  for (const [i, c] of cases.entries()) {
    const how = i % 2 === 0 ? 'dropped' : 'picked';
    const was = await state(page);
    // Cleared, so that a file refused in the same words as the one before
    // is seen refused anew.
    await page.evaluate(() => { document.getElementById('replaytext').textContent = ''; });
    if (how === 'dropped') await drop(page, c.file);
    else await pick(page, c.file);
    try {
      await page.waitForFunction((want) => document.getElementById('replaytext').textContent === want,
                                 {timeout: 10000, polling: 20}, c.line);
    } catch (e) {
      fail(`${path.basename(c.file)} ${how}: the page says '${await replayline(page)}', not '${c.line}'`);
      continue;
    }
    if (await stands(page) !== 'refused') fail(`${path.basename(c.file)} ${how}: the line stands ${await stands(page)}`);
    const frames = await page.evaluate(() => Module.framesshown());
    await page.waitForFunction((f) => Module.framesshown() > f + 5, {timeout: 10000, polling: 20}, frames)
      .catch(() => fail(`${path.basename(c.file)} ${how}: the page shows no more frames`));
    if (await state(page) !== was) fail(`${path.basename(c.file)} ${how}: the game went from state ${was} to ${await state(page)}`);
    else console.log(`${path.basename(c.file)} ${how} in state ${was}: '${c.line}'; the game goes on`);
    // The next one on the menu, then back in play.
    await page.keyboard.press(was === 1 ? 'Escape' : 'Enter');
    await waitstate(page, was === 1 ? 0 : 1, 'the game after the message');
  }
}

// The address's options, each page its own: what the page must show.
const options = [
  {query: '?mute', muted: true, scale: 2, line: ''},
  {query: '?scale=1', muted: false, scale: 1, line: ''},
  {query: '?scale=3&mute=', muted: true, scale: 3, line: ''},
  {query: '?scale=9', muted: false, scale: 2, line: '?scale takes a whole number from 1 to 8, not "9"; ignored'},
  {query: '?scale=2%20--record%20x&mute=yes', muted: false, scale: 2,
   line: '?scale takes a whole number from 1 to 8, not "2 --record x"; ignored. ?mute takes no value, not "yes"; ignored'},
  {query: '?replay=cases/missing.replay', muted: false, scale: 2, playable: true,
   line: 'could not fetch the replay cases/missing.replay: 404 Not Found; the game plays as usual'},
];

async function addressoptions() {
  for (const o of options) {
    await withpage(o.query, false, async (page) => {
      // The fetch may answer after the first frame.
      if (o.line !== '') {
        await page.waitForFunction((want) => document.getElementById('replaytext').textContent === want,
                                   {timeout: 10000, polling: 20}, o.line).catch(() => {});
      }
      const got = await page.evaluate(() => ({
        muted: Boolean(Module.orbivaneaudio && Module.orbivaneaudio.muted),
        scale: Module.canvas.getBoundingClientRect().width / 792,
        line: document.getElementById('replaytext').textContent,
        args: Module.arguments,
      }));
      const said = page.warnings.filter((w) => w.startsWith('orbivane: ?')).length;
      const want = o.line === '' || o.line.startsWith('could not') ? 0 : o.line.split('. ').length;
      if (got.muted !== o.muted) fail(`${o.query}: the sound is ${got.muted ? 'muted' : 'on'}`);
      if (got.scale !== o.scale) fail(`${o.query}: the canvas stands at ${got.scale} times, not ${o.scale}`);
      if (got.line !== o.line) fail(`${o.query}: the page says '${got.line}', not '${o.line}'`);
      if (said !== want) fail(`${o.query}: the console says ${said} notes of the address, not ${want}`);
      const extra = got.args.filter((a) => !['--record', '/recordings/game.replay', '--mute'].includes(a));
      if (extra.length > 0) fail(`${o.query}: the game was handed ${JSON.stringify(got.args)}`);
      if (o.playable) {
        if (await state(page) !== 0) fail(`${o.query}: the game starts in state ${await state(page)}, not the menu`);
        await page.keyboard.press('Enter');
        await waitstate(page, 1, `${o.query}: Enter on the menu`);
      }
      console.log(`${o.query}: ${got.muted ? 'muted' : 'sound on'}, scale ${got.scale}, '${got.line}'`);
    });
  }
}

const scenarios = {
  address: () => watch('address'),
  button: () => watch('button'),
  drop: () => watch('drop'),
  saved: () => withpage('', false, saved),
  damaged: () => withpage('', false, damaged),
  options: addressoptions,
};
const scenario = scenarios[scenarioname];
if (!scenario) fail(`no test named ${scenarioname}`);
else scenario().catch((e) => fail(e.stack || String(e)));
