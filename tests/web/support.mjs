// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the browser tests and the benchmark: a static server for
// the built site, Debian's Chromium through playwright-core, the program run
// on a key script in the page and the same script through the headless
// front end.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../..');
export const SITE = process.env.QUILLMERE_SITE || path.join(source, 'build/web/site');
export const NATIVE_BIN = process.env.QUILLMERE_BIN || path.join(source, 'build/release/quillmere');
const SOURCE_DISK = path.join(source, 'data');
export const CHROMIUM = process.env.QUILLMERE_CHROMIUM || '/usr/bin/chromium';

// The site's bounds: its files on disk, and each gzip-compressed as a
// server would send it. The compressed bound was 200,000 bytes; the nine
// languages (their words, objects' names, page texts and letters), the
// picture panel and the class drives with their check took the site to
// 264,100, and the diet that followed to 232,591: the bound holds that,
// above the 200,000 it was (README, "Web app"). The drive check's
// sentences in the nine languages and what followed took it to 241,466.
export const SITE_BYTES_BOUND = 400000;
export const SITE_GZIP_BOUND = 248000;

// The site is the files the build lists and its service worker (a file an
// older build left in the folder is not the site's); their sizes.
export function siteSizes(site = SITE) {
  const listed = fs.readFileSync(path.join(site, '../platform/web/site_files.txt'), 'utf8').split('\n').filter(Boolean);
  const files = [...listed, 'sw.js'].map((f) => path.join(site, f));
  const bytes = files.reduce((a, f) => a + fs.statSync(f).size, 0);
  const gzip = files.reduce((a, f) => a + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);
  return { files, bytes, gzip };
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// A fresh folder for one test, removed when the process ends.
export function tempDir(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-web-' + name + '-'));
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// A copy of the program disk for the headless runs, so that nothing they
// do (a printer chosen) touches the tree's own.
let programDisk = null;
export function programDiskCopy() {
  if (!programDisk) {
    programDisk = path.join(tempDir('disk'), 'data');
    fs.cpSync(SOURCE_DISK, programDisk, { recursive: true });
  }
  return programDisk;
}

// Serves the site on a port of its own (the system picks a free one). The
// tests' server forbids caching; { plain: true } serves as a plain static
// server does (the file's time, nothing said about caching). served counts
// the requests, the bytes of the bodies sent and the requests of each path.
export async function serve(root = SITE, { plain = false } = {}) {
  const served = { requests: 0, bytes: 0, paths: {} };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    served.requests += 1;
    served.paths[url.pathname] = (served.paths[url.pathname] || 0) + 1;
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404).end(); return; }
      const type = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
      const caching = plain ? { 'Last-Modified': fs.statSync(file).mtime.toUTCString() } : { 'Cache-Control': 'no-store' };
      res.writeHead(200, { ...type, ...caching });
      served.bytes += body.length;
      res.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, served, close: () => new Promise((r) => server.close(r)) };
}

const browserArgs = ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--disable-gpu'];

function browserEnv(home) {
  return { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'), XDG_CACHE_HOME: path.join(home, '.cache') };
}

// A browser with a throw-away profile.
export async function launch() {
  const home = tempDir('home');
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: browserArgs, env: browserEnv(home) });
}

// The site served and a browser for the tests of one file: started before
// its first test, closed after its last. Read shared.server and
// shared.browser inside the tests.
export function sharedBrowser() {
  const shared = {};
  before(async () => {
    shared.server = await serve();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// A browser whose profile (and so its IndexedDB) lives in dir and survives
// closing it: the next call with the same dir is the browser started again.
export async function launchWithProfile(dir) {
  return chromium.launchPersistentContext(dir, {
    executablePath: CHROMIUM, headless: true, args: browserArgs, env: browserEnv(dir), viewport: { width: 1280, height: 800 },
  });
}

// Opens the program on a set with a key script on the virtual clock and
// returns the video memory as it stood when the script was used up, and
// the sounds made up to then.
export async function playInPage(page, base, set, keys) {
  await page.addInitScript((k) => { window.quillmereKeys = k; }, keys);
  await page.goto(`${base}?set=${set}&clock=virtual`);
  await page.waitForFunction(() => window.quillmere && window.quillmere.done, null, { timeout: 60000 });
  const [raster, sounds] = await page.evaluate(() => [Array.from(window.quillmere.finalRaster), window.quillmere.scriptSounds]);
  return { dump: Buffer.from(raster), sounds };
}

// How many of the canvas's pixels, as they stood when the script was used
// up (or as they are now, with live), differ from a PNG of the screen
// (decoded by the browser).
export async function canvasDiffersFromPng(page, png, live = false) {
  return page.evaluate(async ([b64, now]) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(320, 200).getContext('2d');
    c.drawImage(image, 0, 0);
    const want = c.getImageData(0, 0, 320, 200).data;
    const have = now ? document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data
      : window.quillmere.finalPixels;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4)
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) ++differing;
    return differing;
  }, [png.toString('base64'), live]);
}

// The headless program's surroundings: its other drives, its user folders
// and its printouts inside the test's folder.
export function headlessEnv(dir) {
  return { ...process.env, HOME: dir, XDG_DATA_HOME: path.join(dir, 'share'), XDG_CONFIG_HOME: path.join(dir, 'config') };
}

// The same script through the headless front end; drives A: and B: are
// dir, and any further options. The video memory, a PNG of the screen and
// the sound log.
export function playHeadless(set, keys, dir, options = []) {
  const out = (name) => path.join(dir, name);
  fs.writeFileSync(out('keys.txt'), keys);
  for (const f of ['screen.bin', 'screen.png', 'sound.log']) fs.rmSync(out(f), { force: true });
  const r = spawnSync(NATIVE_BIN, ['--headless', '--keys', out('keys.txt'), '--screen-dump', out('screen.bin'),
    '--screen-out', out('screen.png'), '--sound-log', out('sound.log'), '--program-dir', programDiskCopy(),
    '--drive', 'A=' + dir, '--drive', 'B=' + dir, ...options, String(set)], { timeout: 60000, env: headlessEnv(dir) });
  if (r.status !== 0) throw new Error(`headless run failed (${r.status}): ${r.stderr}`);
  return { dump: fs.readFileSync(out('screen.bin')), png: fs.readFileSync(out('screen.png')), sounds: fs.readFileSync(out('sound.log'), 'utf8') };
}

export function nativeBuilt() { return fs.existsSync(NATIVE_BIN); }

// Pixel value 0-3 at (x, y) of a raw screen dump.
export function dumpPixel(dump, x, y) {
  return (dump[(y % 2) * 8192 + (y >> 1) * 80 + (x >> 2)] >> (6 - 2 * (x % 4))) & 3;
}

// Opens the program on a set with live keys and the real clock, and waits
// until it has drawn its first screen and waits for a key.
export async function openLive(page, base, set) {
  await page.goto(`${base}?set=${set}`);
  await page.waitForFunction(() => window.quillmere && window.quillmere.frames > 0 && window.Module.calledRun, null, { timeout: 30000 });
  await settle(page);
}

// Waits until the program is idle: every typed key taken, the screen
// unchanged for a while, and the program waiting for a key all that while
// (not in the middle of a tone, a pause or a save).
export async function settle(page, quietMs = 400) {
  await page.waitForFunction(async (quiet) => {
    const q = window.quillmere;
    if (q.pending() > 0) return false;
    const frames = q.frames, waits = q.waits;
    await new Promise((r) => setTimeout(r, quiet));
    return q.pending() === 0 && q.frames === frames && (q.blocked || q.waits > waits);
  }, quietMs, { timeout: 60000, polling: 50 });
}

// The live video memory.
export async function rasterNow(page) {
  return Buffer.from(await page.evaluate(() => Array.from(window.quillmere.raster())));
}
