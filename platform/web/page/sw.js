// SPDX-License-Identifier: GPL-3.0-or-later
// The service worker: the whole site kept in the browser, so the program
// starts and runs with no network after its first visit.
//
// Every file of the site is in one cache named after the build (the build
// writes the version and the file list, each file with its SHA-256, in
// below); a new build is a new
// cache, filled before it takes over, and the old one is removed when it
// has. Files are served from the cache of one build, so a page never mixes
// the files of two. settings.json is the school's own, not the build's: it
// is asked of the network first and kept for when there is none.
'use strict';

const VERSION = '@QUILLMERE_SITE_VERSION@';
const FILES = [@QUILLMERE_SITE_FILES@
];
const CACHE = 'quillmere-' + VERSION;
const SETTINGS_CACHE = 'quillmere-settings';

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file into the build's cache: the browser's own copy when it holds
// this build's bytes (the page has just fetched them: each file comes over
// the network once), else a fresh one from the server.
async function keep(cache, [name, digest]) {
  const held = await fetch(new Request(name, { cache: 'force-cache' })).catch(() => null);
  if (held && held.ok) {
    const body = await held.arrayBuffer();
    if (await sha256(body) === digest)
      return cache.put(name, new Response(body, { status: held.status, statusText: held.statusText, headers: held.headers }));
  }
  const response = await fetch(new Request(name, { cache: 'reload' }));
  if (!response.ok) throw new TypeError(`${name}: ${response.status}`);
  return cache.put(name, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => Promise.all(FILES.map((file) => keep(cache, file))))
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
  // The page is one file whatever its address (./, ?set=1 ...).
  const found = await cache.match(request.mode === 'navigate' || siteFile(new URL(request.url)) === 'page'
    ? 'index.html' : request);
  return found || fetch(request);
}

// Only the site's own files are answered here: the page (its folder, with
// any query), the build's files and settings.json. Everything else, a
// class drive on the same server above all, goes to the network as if
// there were no service worker, and is never kept in a cache.
const SITE_FILES = new Set(FILES.map(([name]) => name));
function siteFile(url) {
  const scope = self.registration.scope;
  const here = url.origin + url.pathname;
  if (!here.startsWith(scope)) return null;
  const name = here.slice(scope.length);
  if (name === '' || name === 'index.html') return 'page';
  if (name === 'settings.json') return 'settings';
  return SITE_FILES.has(name) && !url.search ? 'file' : null;
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const kind = siteFile(url);
  if (kind === 'settings') event.respondWith(settings(event.request));
  else if (kind === 'page' || kind === 'file') event.respondWith(fromCache(event.request));
});

// The page asks which build is in use.
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});
