// The page in headless Chromium: served from a local server of the test's
// own, it loads with no error in its console, its first frame of the menu
// is reported, and the keys reach the game (Enter, Escape, P, Up and Down
// move it through its states as on the desktop).
//   node page.js PAGEFOLDER
// Chromium is CHROMIUM (or /usr/bin/chromium); puppeteer-core comes from
// NODE_PATH. Exits 0 when all holds, 1 with a line saying what did not.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const folder = process.argv[2];
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
};

// A plain static server on 127.0.0.1, on a port the system picks: no
// cross-origin isolation headers, as most hosts send none.
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function fail(text) {
  console.error('FAIL: ' + text);
  process.exitCode = 1;
}

// The keys pressed, each step in turn, and the state the game must reach
// after it: the menu highlight starts on Play.
const steps = [
  {keys: ['Enter'], state: 1, what: 'Enter on Play starts the game'},
  {keys: ['p'], state: 2, what: 'P pauses'},
  {keys: ['p'], state: 1, what: 'P resumes'},
  {keys: ['Escape'], state: 0, what: 'Escape goes back to the menu'},
  {keys: ['ArrowDown', 'Enter'], state: 3, what: 'Down, then Enter, opens the instructions'},
  {keys: ['Enter'], state: 0, what: 'Enter on the instructions goes back to the menu'},
  {keys: ['ArrowUp', 'Enter'], state: 1, what: 'Up from Instructions, then Enter, plays on'},
  {keys: ['Escape', 'ArrowUp', 'ArrowDown', 'ArrowDown', 'Enter'], state: 3,
   what: 'Up wraps to Exit, Down twice comes to Instructions'},
];

async function main() {
  const server = await serve(path.resolve(folder));
  const address = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: args});
  try {
    const page = await browser.newPage();
    const errors = [];
    let firstframe = false;
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push('console: ' + m.text());
      else console.log(`page ${m.type()}: ${m.text()}`);
      if (m.text() === 'orbivane: first frame shown') firstframe = true;
    });
    page.on('pageerror', (e) => errors.push('page: ' + e.message));
    page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()} ${r.failure().errorText}`));
    page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });

    await page.goto(address, {waitUntil: 'load'});
    // Bounded: a page that never shows its first frame fails here.
    await page.waitForFunction(() => typeof Module !== 'undefined' && typeof Module._orbivane_framesshown === 'function' &&
                               Module.framesshown() > 0, {timeout: 30000, polling: 50});
    const state = await page.evaluate(() => Module.gamestate());
    if (state !== 0) fail(`the first frame shows state ${state}, not the menu's 0`);
    if (!firstframe) {
      // The line may come a moment after the frame's count; bounded all the same.
      for (let i = 0; i < 100 && !firstframe; ++i) await new Promise((r) => setTimeout(r, 50));
      if (!firstframe) fail('no "orbivane: first frame shown" in the console');
    }
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    if (size[0] !== 792 || size[1] !== 571) fail(`the canvas is ${size[0]} by ${size[1]}, not 792 by 571`);
    console.log(`first frame of the menu shown on a ${size[0]} by ${size[1]} canvas`);

    for (const step of steps) {
      for (const key of step.keys) await page.keyboard.press(key);
      try {
        await page.waitForFunction((want) => Module.gamestate() === want, {timeout: 10000, polling: 20}, step.state);
        console.log(`${step.what}: state ${step.state}`);
      } catch (e) {
        fail(`${step.what}: the game stays in state ${await page.evaluate(() => Module.gamestate())}, not ${step.state}`);
        break;
      }
    }
    for (const e of errors) fail(e);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  fail(e.stack || String(e));
});
