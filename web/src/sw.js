// The site's service worker: keeps the site's own files, so that the page
// works offline after its first visit. Its list of files and the name of
// its cache are written by web/build; a new build is a new cache. The
// network is asked first and the cache only where the network fails, so
// that one reload after an update shows the new version in every engine
// (a page served from the cache is the old one until a second reload),
// and offline the page and all its parts come from one build's cache.
const CACHE = '@D88WEB_CACHE@';
const FILES = ['@D88WEB_FILES@'];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The site's files from the network, else from the cache; anything else
// as the network gives it.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    fetch(event.request).catch(() =>
      caches
        .open(CACHE)
        .then((cache) => cache.match(event.request, { ignoreSearch: true }))
        .then((cached) => cached || Promise.reject(new Error('offline'))),
    ),
  );
});
