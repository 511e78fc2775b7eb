// The page's offline worker: on its first visit it keeps every file of the
// page (the game, its files, the music's) in one cache, named for the build;
// later visits are served from there, with no network. A new build brings
// a new worker, whose cache replaces the old once it takes over.
// scripts/web.sh writes the cache's name and the list of files in.
'use strict';
const cache = '@CACHE@';
const files = [];

self.addEventListener('install', (event) => {
  // Each asked of the host again (a file the browser has just fetched comes
  // back as not modified, and is not sent twice), so that the files kept are
  // this build's, never an older one the browser held.
  event.waitUntil(caches.open(cache).then((c) => c.addAll(files.map((f) => new Request(f, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((n) => n.startsWith('orbivane-') && n !== cache)
                                                       .map((n) => caches.delete(n))))
                      .then(() => self.clients.claim()));
});

// A file of the page from the cache, anything else (a recording named by
// the address, say) from the network. The page's own address is the same
// page whatever options follow it.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cache)
                        .then((c) => c.match(request, {ignoreSearch: request.mode === 'navigate'}))
                        .then((kept) => kept || fetch(request)));
});
