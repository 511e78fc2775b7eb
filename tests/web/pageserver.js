// What every script that drives the page in headless Chromium shares: a
// plain static server on 127.0.0.1 (no cross-origin isolation headers, as
// most hosts send none) and the browser's flags.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the folder root, index.html for a folder's address, on the port
// given or one the system picks; beside names addresses served from other
// files (a recording beside the page). The server counts in asked what it
// has been asked for. Nothing outside root is served.
function serve(root, {port = 0, beside = new Map()} = {}) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    ++server.asked;
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = beside.get(name) || path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    const inside = beside.has(name) || file.startsWith(root + path.sep);
    if (!inside || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
  });
  server.asked = 0;
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// Chromium's flags: WebGL on its own SwiftShader, sound with no gesture
// asked for, and no sandbox as root, which Chromium's sandbox refuses.
// rasteriser replaces the first two where given.
function chromiumargs(rasteriser = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader']) {
  const args = [...rasteriser, '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

module.exports = {serve, chromiumargs};
