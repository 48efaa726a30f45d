// Keeps the game playable offline: every file of the page is answered from
// the network when it can be (so a new build arrives at once) and kept in the
// cache; without a network the cached copy answers. Requests to other origins
// (a resource server's live updates) are left to the game, which copes with
// them failing.
const CACHE = 'marble-machine';
const FILES = ['./', 'index.html', 'marble.js', 'marble.wasm', 'marble.data', 'marble.worker.js',
               'marble.conf', 'manifest.webmanifest', 'icon-192.png', 'icon-256.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, {ignoreSearch: true}).then((cached) => cached || Response.error())));
});
