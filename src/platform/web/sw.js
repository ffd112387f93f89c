// The page's offline copy. The build names the cache after the version and the files' contents
// and lists the files (web_page.js fills both in). A visit is served whole from one cache; a
// new version is fetched whole into its own cache beside it (nothing is used until every file
// has arrived), takes over once no page of the old one is open, and the old cache goes then.
'use strict';
const CACHE = '@CACHE@';
const FILES = @FILES@;

// Asked of the server again, never taken from the browser's cache unasked (which could hold
// an older version); a server that knows the file unchanged answers without sending it, so
// the first visit does not load the page twice.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
      cache.addAll(FILES.map((name) => new Request(name, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
      .filter((name) => name.startsWith('varnex-') && name !== CACHE)
      .map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  // The world table's answers are never the kept files': always the network's.
  if (url.pathname.startsWith('/api/')) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match(request, {ignoreSearch: true}).then((kept) => kept || fetch(request))));
});
