// The offline copy of the site: the service worker keeps every file of its
// version in a cache of that version's name, and answers the page from it.
// A new version (the build names it by a hash of all the site's files, so
// any change makes one) is fetched whole into a cache of its own; it takes
// over when the page asks (page.js does so at its start screen, or at the
// next load), and then the caches of other versions go.  A page is thus
// never given files of two versions.
'use strict';

const VERSION = '@ZUB_SITE_VERSION@';
const FILES = [@ZUB_SITE_FILES@];
const CACHE = 'zub-' + VERSION;

self.addEventListener('install', (event) => {
  // Past the HTTP cache: the files of exactly this version.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('zub-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== location.origin) return;
  // The page itself whatever its query (the settings), and every other file
  // of the site, from this version's cache.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
