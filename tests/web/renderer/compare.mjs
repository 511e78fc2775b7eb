// Draws each of the renderer test's screens in headless Chromium, reads the
// canvas back and holds it to the desktop's picture of the same screen.
//   node compare.mjs CHROMIUM PAGE REFERENCEFOLDER OUTFOLDER
// Prints one line per screen and a closing "N passed, N failed" line; exits
// 1 when a screen differs beyond its bound, 2 when it could not be drawn.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [chromium, page, reference, out] = process.argv.slice(2);
const width = 792, height = 571;

// What each screen is held to, on each of two rasterisers behind Chromium's
// WebGL. Text and models: at most 0.1 % of the pixels more than 2 levels
// apart (a few glyph and triangle edges). The sky and what is drawn over
// it: with nearest filtering the texels' edges fall a hair apart on two
// rasterisers, so a pixel also matches where the other picture has its
// colour one texel's step away (a texel of the sky spans about 3 pixels
// ahead of the eye); then no pixel may differ.
// That holds on Mesa's llvmpipe behind ANGLE, which snaps corners to a
// 256th of a pixel as the desktop's Mesa does: the bar. On SwiftShader,
// Chromium's own software rasteriser, which snaps to a 16th (each run
// prints both), an edge may lie up to a 32nd of a pixel apart and a pixel
// whose centre falls within that band is drawn by one and not the other: a
// triangle seen edge-on, a sliver one pixel wide. Its busiest frames leave
// at most 67 such pixels, the game's own frames at most 8: held there to
// 0.03 % (135 pixels), twice the worst, so that a fault of the renderer's
// own still shows on the rasteriser most players without a GPU meet.
const screens = [
  {name: 'menu', share: 0.001},
  {name: 'menuexit', share: 0.001},
  {name: 'instructions', share: 0.001},
  {name: 'sky', texelstep: 3, share: 0},
  {name: 'skyturned', texelstep: 3, share: 0},
  {name: 'game5000', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'game23000', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'game41600', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'gamepaused', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'gamelost', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'gamewon', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'play', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'paused', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'lost', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'won', texelstep: 3, share: 0, coarse: 0.0003},
  {name: 'leftovers', share: 0.001},
];
// The two rasterisers, each with the flags that put it behind WebGL: Mesa
// (Chromium counts llvmpipe as a GPU it would rather not use, hence the
// block list ignored) and SwiftShader, whose coarser grid takes each
// screen's coarse bound where it has one.
const rasterisers = [
  {name: 'mesa', args: ['--use-angle=gl-egl', '--ignore-gpu-blocklist'], coarse: false},
  {name: 'swiftshader', args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'], coarse: true},
];
const levels = 2;

function readppm(file) {
  const data = fs.readFileSync(file);
  // "P6\nW H\n255\n", as the native harness writes it.
  let at = 0, fields = [];
  while (fields.length < 4) {
    while (data[at] === 0x20 || data[at] === 0x0a) ++at;
    let start = at;
    while (data[at] !== 0x20 && data[at] !== 0x0a) ++at;
    fields.push(data.subarray(start, at).toString());
  }
  if (fields[0] !== 'P6') throw new Error(`${file} is no binary PPM`);
  return {w: Number(fields[1]), h: Number(fields[2]), rgb: data.subarray(at + 1)};
}

function writeppm(file, rgb) {
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), Buffer.from(rgb)]));
}

// The largest difference of the three channels of pixel i of a and pixel j of b.
function apart(a, i, b, j) {
  return Math.max(Math.abs(a[i * 3] - b[j * 3]), Math.abs(a[i * 3 + 1] - b[j * 3 + 1]),
                  Math.abs(a[i * 3 + 2] - b[j * 3 + 2]));
}

// Whether pixel (x, y) of a has its colour, within the levels, somewhere in
// b within step pixels along each axis.
function nearby(a, b, x, y, step) {
  const i = y * width + x;
  for (let dy = -step; dy <= step; ++dy) {
    const yy = y + dy;
    if (yy < 0 || yy >= height) continue;
    for (let dx = -step; dx <= step; ++dx) {
      const xx = x + dx;
      if (xx < 0 || xx >= width) continue;
      if (apart(a, i, b, yy * width + xx) <= levels) return true;
    }
  }
  return false;
}

function compare(web, native, screen) {
  let differing = 0, worst = 0, unmatched = 0;
  const marks = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const i = y * width + x;
      const d = apart(web, i, native, i);
      worst = Math.max(worst, d);
      if (d <= levels) continue;
      ++differing;
      marks[i * 3] = 255;
      if (screen.texelstep !== undefined &&
          !(nearby(web, native, x, y, screen.texelstep) && nearby(native, web, x, y, screen.texelstep))) {
        ++unmatched;
        marks[i * 3 + 1] = 255;
      }
    }
  return {differing, worst, unmatched, marks};
}

// The model-view matrices after each step of the same walk of matrix
// calls, single precision as the desktop's GL keeps them: to the bit
// for the game's own kinds of step. The walk's last step, thirty turns
// in a row, may part by a few steps of the last bit, as the desktop's
// single-precision cosine (glibc's) is not rounded correctly for every
// angle and the page's is; nothing else may. Whether the page's walk
// agrees, said in one line.
async function checkmatrices(tab) {
  const walk = await tab.evaluate(() => {
    const capacity = 32, at = Module._malloc(capacity * 64);
    const steps = Module._walkmatrices(at, capacity);
    const bits = Array.from(new Uint32Array(Module.HEAPU8.buffer, at, steps * 16));
    Module._free(at);
    return bits;
  });
  fs.writeFileSync(path.join(out, 'matrices-web.bin'), Buffer.from(new Uint32Array(walk).buffer));
  const desktop = fs.readFileSync(path.join(reference, 'matrices.bin'));
  const expected = Array.from({length: desktop.length / 4}, (_, i) => desktop.readUInt32LE(i * 4));
  const longrun = expected.length - 16, longrunulps = 8;
  let apartfloats = 0, worstexact = 0, worstlong = 0;
  for (let i = 0; i < Math.max(walk.length, expected.length); ++i) {
    if (walk[i] === expected[i]) continue;
    ++apartfloats;
    // Floats of one sign lie as many steps apart as their bit patterns.
    const ulps = walk[i] === undefined || expected[i] === undefined ? Infinity : Math.abs(walk[i] - expected[i]);
    if (i >= longrun) worstlong = Math.max(worstlong, ulps); else worstexact = Math.max(worstexact, ulps);
  }
  const walkok = walk.length === expected.length && walk.length > 0 && worstexact === 0 && worstlong <= longrunulps;
  console.log(`matrices: ${walk.length / 16} steps, ${apartfloats} floats apart from the desktop's;` +
              ` the game's steps at most ${worstexact} steps of the last bit apart (0 allowed),` +
              ` the long run ${worstlong} (${longrunulps} allowed)${walkok ? '' : '   FAILED'}`);
  return walkok;
}

// Every screen drawn on one rasteriser and held to its bounds; the
// matrices, which no rasteriser touches, checked on the first only.
// Adds to counts' passed and failed.
async function drawon(rasteriser, first, counts) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orbivane-chromium-'));
  const args = [...rasteriser.args, '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--allow-file-access-from-files'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args, userDataDir: profile});
  let failed = 0, passed = 0;
  try {
    const tab = await browser.newPage();
    const said = [];
    tab.on('console', (m) => said.push(m.text()));
    tab.on('pageerror', (e) => said.push(`page error: ${e.message}`));
    await tab.goto('file://' + path.resolve(page));
    // Polled by the page's own flag, within a bound.
    await tab.waitForFunction('globalThis.harnessready === true || globalThis.harnessfailed === true',
                              {timeout: 60000, polling: 50});
    if (!(await tab.evaluate('globalThis.harnessready === true'))) {
      console.log(`the page could not draw: ${said.join(' | ')}`);
      process.exitCode = 2;
      return;
    }
    const boxes = said.filter((l) => l.startsWith('error box'));
    if (boxes.length > 0) {
      console.log(`the page's game files did not load: ${boxes.join(' | ')}`);
      process.exitCode = 2;
      return;
    }
    if (first) {
      if (await checkmatrices(tab)) ++passed; else ++failed;
    }

    const grid = await tab.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl');
      const named = gl.getExtension('WEBGL_debug_renderer_info');
      return [gl.getParameter(gl.DEPTH_BITS), gl.getParameter(gl.SUBPIXEL_BITS),
              named ? gl.getParameter(named.UNMASKED_RENDERER_WEBGL) : 'unnamed'];
    });
    console.log(`on ${rasteriser.name}: the page's WebGL is ${grid[2]}, ${grid[0]} depth bits`);
    // Chromium falls back to another rasteriser where the one asked for
    // cannot be had: that is a failure, as the bounds are not for it.
    if (!grid[2].toLowerCase().includes(rasteriser.name)) {
      console.log(`the page's WebGL is not ${rasteriser.name}: its flags no longer choose it`);
      ++failed;
      return;
    }
    console.log('screen         differing >2   worst   unmatched   bound');
    for (const screen of screens) {
      const encoded = await tab.evaluate((name, w, h) => {
        if (Module.ccall('drawnamed', 'number', ['string'], [name]) !== 1) return null;
        const gl = document.getElementById('canvas').getContext('webgl');
        const rgba = new Uint8Array(w * h * 4);
        gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
        // Top row first, as the desktop's picture is written.
        let text = '';
        const row = new Uint8Array(w * 3);
        for (let y = h - 1; y >= 0; --y) {
          for (let x = 0; x < w; ++x)
            for (let c = 0; c < 3; ++c) row[x * 3 + c] = rgba[(y * w + x) * 4 + c];
          text += String.fromCharCode.apply(null, row);
        }
        return btoa(text);
      }, screen.name, width, height);
      if (encoded === null) {
        console.log(`${screen.name}: the page could not draw it (no such screen, or its game's replay parted)`);
        ++failed;
        continue;
      }
      const web = Buffer.from(encoded, 'base64');
      writeppm(path.join(out, `${screen.name}-${rasteriser.name}.ppm`), web);
      const native = readppm(path.join(reference, `${screen.name}.ppm`));
      if (native.w !== width || native.h !== height) {
        console.log(`${screen.name}: the desktop's picture is ${native.w} by ${native.h}, not ${width} by ${height}`);
        ++failed;
        continue;
      }
      const r = compare(web, native.rgb, screen);
      writeppm(path.join(out, `${screen.name}-${rasteriser.name}-diff.ppm`), r.marks);
      const total = width * height;
      const share = (100 * r.differing / total).toFixed(3);
      let ok, bound;
      const allowed = rasteriser.coarse && screen.coarse !== undefined ? screen.coarse : screen.share;
      if (screen.texelstep !== undefined) {
        ok = r.unmatched <= allowed * total;
        bound = allowed === 0 ? `none unmatched within ${screen.texelstep} px`
                              : `unmatched within ${screen.texelstep} px <= ${(100 * allowed).toFixed(2)} %`;
      } else {
        ok = r.differing <= allowed * total;
        bound = `<= ${(100 * allowed).toFixed(1)} %`;
      }
      console.log(`${screen.name.padEnd(14)} ${String(r.differing).padStart(6)} ${(share + ' %').padStart(9)}` +
                  ` ${String(r.worst).padStart(5)} ${String(screen.texelstep !== undefined ? r.unmatched : '-').padStart(9)}` +
                  `   ${bound}${ok ? '' : '   FAILED'}`);
      if (ok) ++passed; else ++failed;
    }
    // A script error while drawing fails the run, whatever the pixels.
    const errors = said.filter((l) => /error|warning/i.test(l));
    if (errors.length > 0) console.log(`the page said: ${errors.join(' | ')}`);
    if (said.some((l) => l.startsWith('page error'))) ++failed;
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
    counts.passed += passed;
    counts.failed += failed;
  }
}

async function main() {
  fs.mkdirSync(out, {recursive: true});
  const counts = {passed: 0, failed: 0};
  for (const [i, rasteriser] of rasterisers.entries()) {
    await drawon(rasteriser, i === 0, counts);
    if (process.exitCode === 2) return;
  }
  console.log(`${counts.passed} passed, ${counts.failed} failed`);
  if (counts.failed > 0 && !process.exitCode) process.exitCode = 1;
}

main().catch((e) => {
  console.log(`renderer test: ${e.message}`);
  process.exitCode = 2;
});
