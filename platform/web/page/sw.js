// SPDX-License-Identifier: GPL-3.0-or-later
// The service worker: the whole site kept in the browser, so the program
// starts and runs with no network after its first visit.
//
// Every file of the site is in one cache named after the build (the build
// writes the version and the file list in below); a new build is a new
// cache, filled before it takes over, and the old one is removed when it
// has. Files are served from the cache of one build, so a page never mixes
// the files of two. settings.json is the school's own, not the build's: it
// is asked of the network first and kept for when there is none.
'use strict';

const VERSION = '@QUILLMERE_SITE_VERSION@';
const FILES = [@QUILLMERE_SITE_FILES@];
const CACHE = 'quillmere-' + VERSION;
const SETTINGS_CACHE = 'quillmere-settings';

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('quillmere-') && n !== CACHE && n !== SETTINGS_CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

async function settings(request) {
  const cache = await caches.open(SETTINGS_CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    else await cache.delete(request);
    return response;
  } catch (err) {
    return (await cache.match(request)) || new Response('{}', { headers: { 'Content-Type': 'application/json' } });
  }
}

async function fromCache(request) {
  const cache = await caches.open(CACHE);
  // The page is one file whatever its query (?set=1 ...).
  const found = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
  return found || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname.endsWith('/settings.json')) event.respondWith(settings(event.request));
  else event.respondWith(fromCache(event.request));
});

// The page asks which build is in use.
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});
