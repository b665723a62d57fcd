// SPDX-License-Identifier: GPL-3.0-or-later
// A class's drive on the page's own server: the site and a WebDAV folder
// served by one lighttpd (mod_webdav) on 127.0.0.1, as a school would serve
// them. The service worker leaves the drive alone.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { SITE, launch, openLive, tempDir } from './support.mjs';

const LIGHTTPD = ['/usr/sbin/lighttpd', '/usr/bin/lighttpd'].find((f) => fs.existsSync(f));
const WEBDAV_MODULE = '/usr/lib/lighttpd/mod_webdav.so';
const missing = !LIGHTTPD || !fs.existsSync(WEBDAV_MODULE)
  ? 'lighttpd with mod_webdav is not installed (apt-get install lighttpd lighttpd-mod-webdav)' : false;

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// lighttpd in the test's own folder: the built site at /, the drive folder
// at /dav/ (WebDAV there only), stopped by its process id.
async function startServer(dir) {
  const drive = path.join(dir, 'dav');
  const uploads = path.join(dir, 'uploads');
  fs.mkdirSync(drive);
  fs.mkdirSync(uploads);
  const port = await freePort();
  const conf = path.join(dir, 'lighttpd.conf');
  fs.writeFileSync(conf, [
    `server.bind = "127.0.0.1"`,
    `server.port = ${port}`,
    `server.document-root = "${SITE}"`,
    `server.upload-dirs = ( "${uploads}" )`,
    `server.errorlog = "${path.join(dir, 'error.log')}"`,
    `server.modules = ( "mod_alias", "mod_webdav" )`,
    // The tests change the drive's files behind the server's back too (as
    // another tablet's save): no file's size is remembered.
    `server.stat-cache-engine = "disable"`,
    `index-file.names = ( "index.html" )`,
    `mimetype.assign = ( ".html" => "text/html; charset=utf-8", ".js" => "text/javascript", ".css" => "text/css",`,
    `  ".wasm" => "application/wasm", ".json" => "application/json", ".webmanifest" => "application/manifest+json",`,
    `  ".png" => "image/png", ".txt" => "text/plain", "" => "application/octet-stream" )`,
    `alias.url = ( "/dav/" => "${drive}/" )`,
    `$HTTP["url"] =~ "^/dav/" { webdav.activate = "enable" }`,
    '',
  ].join('\n'));
  const child = spawn(LIGHTTPD, ['-D', '-f', conf], { stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  child.stderr.on('data', (d) => { said += d; });
  const url = `http://127.0.0.1:${port}/`;
  for (const start = Date.now(); ; await new Promise((r) => setTimeout(r, 50))) {
    if (child.exitCode !== null) throw new Error('lighttpd did not start: ' + said);
    if (Date.now() - start > 10000) { child.kill(); throw new Error('lighttpd did not answer'); }
    const r = await fetch(url + 'dav/', { method: 'PROPFIND', headers: { Depth: '1' } }).catch(() => null);
    if (r && r.status === 207) break;
  }
  return {
    url, drive,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) { resolve(); return; }
      child.once('exit', resolve);
      process.kill(child.pid, 'SIGTERM');
    }),
  };
}

const shared = {};
if (!missing) {
  before(async () => {
    shared.dir = tempDir('drives');
    shared.server = await startServer(shared.dir);
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.stop();
  });
}

const PICTURE = [1, 2, 3, 4, 5, 6];
const OTHER = [9, 8, 7];
// A fresh drive folder of its own for each test, under /dav/.
let folders = 0;
function driveFolder() {
  const name = 'class' + ++folders;
  fs.mkdirSync(path.join(shared.server.drive, name));
  return { url: shared.server.url + 'dav/' + name + '/', dir: path.join(shared.server.drive, name) };
}

async function programPage(context) {
  const page = await context.newPage();
  await openLive(page, shared.server.url, '1');
  return page;
}

test("the service worker keeps the site's own files only, never the drive's", { skip: missing, timeout: 120000 },
  async () => {
    const context = await shared.browser.newContext();
    try {
      const page = await programPage(context);
      await page.waitForFunction(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return !!(r && r.active && navigator.serviceWorker.controller);
      }, null, { timeout: 30000 });
      const folder = driveFolder();
      fs.writeFileSync(path.join(folder.dir, 'farm.fmp'), Buffer.from(PICTURE));
      // Past the browser's own cache of answers, which the program's
      // exchanges never use: only the service worker could answer from a copy.
      const read = (url) => page.evaluate((u) => fetch(u, { cache: 'no-store' }).then(async (r) => [r.status, Array.from(new Uint8Array(await r.arrayBuffer()))]), url);
      assert.deepEqual(await read(folder.url + 'farm.fmp'), [200, PICTURE]);
      fs.writeFileSync(path.join(folder.dir, 'farm.fmp'), Buffer.from(OTHER));
      assert.deepEqual(await read(folder.url + 'farm.fmp'), [200, OTHER], 'a changed drive file is read afresh');
      const cached = await page.evaluate(async () => {
        const urls = [];
        for (const name of await caches.keys())
          for (const r of await (await caches.open(name)).keys()) urls.push(new URL(r.url).pathname);
        return urls;
      });
      assert.ok(cached.includes('/quillmere.wasm'), 'the site is kept');
      assert.deepEqual(cached.filter((u) => u.startsWith('/dav/')), []);
      // A teacher opening a file of the drive in this browser gets the file,
      // not the program's page.
      fs.writeFileSync(path.join(folder.dir, 'note.txt'), 'for the class');
      const opened = await context.newPage();
      await opened.goto(folder.url + 'note.txt');
      assert.equal(await opened.evaluate(() => !!navigator.serviceWorker.controller), true);
      assert.equal(await opened.evaluate(() => document.body.textContent), 'for the class');
      // Without a network a drive file is no answer, not an old copy.
      await context.setOffline(true);
      assert.equal(await page.evaluate((u) => fetch(u).then(() => 'answered', () => 'no answer'), folder.url + 'farm.fmp'), 'no answer');
      assert.deepEqual((await read(shared.server.url + 'quillmere.js'))[0], 200, 'the site still is');
    } finally {
      await context.close();
    }
  });
