'use strict';
// Keeps the page's files, so that the page opens without a network once it
// has been visited. With a network every file comes from the server (which
// has it revalidated), so that a rebuilt page is used on the next load;
// without one, all of them come from the one build kept here, never an old
// diagram.js beside a new diagram.wasm. A rebuild brings a new worker (its
// build name changes), which keeps the new files and drops the old ones.
// Idle, it does nothing.

const BUILD = '@PAGE_BUILD@';
const FILES = [@PAGE_FILES@];
const CACHE_PREFIX = 'diagram-page-';
const CACHE = CACHE_PREFIX + BUILD;

self.addEventListener('install', event => {
  const fresh = FILES.map(file => new Request(file, {cache: 'no-cache'}));
  event.waitUntil(
    caches
      .open(CACHE)
      .then(cache => cache.addAll(fresh))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', event => {
  const old = names => names.filter(name => name.startsWith(CACHE_PREFIX) && name !== CACHE);
  event.waitUntil(
    caches
      .keys()
      .then(names => Promise.all(old(names).map(name => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The page itself, whatever its address asks for (?session=NAME), is index.html.
function kept(request) {
  const key = request.mode === 'navigate' ? 'index.html' : request;
  return caches
    .open(CACHE)
    .then(cache => cache.match(key, {ignoreSearch: true}))
    .then(found => found || Response.error());
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).catch(() => kept(request)));
});
