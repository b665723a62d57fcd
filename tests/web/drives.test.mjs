// SPDX-License-Identifier: GPL-3.0-or-later
// A class's drive on the page's own server: the site and a WebDAV folder
// served by one lighttpd (mod_webdav) on 127.0.0.1, as a school would serve
// them. The page's exchanges with the server and their conditions, the
// outbox of saves made without a network and how it is sent (a conflict
// under a fresh name), the service worker leaving the drive alone, and the
// start page's check of the drive settings and its list of waiting saves,
// its check of a drive's server;
// and the program itself saving to the drive through the page: a save, two
// tablets saving one name at once, a save without a network.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { SITE, launch, nativeBuilt, openLive, playHeadless, playInPage, rasterNow, settle, tempDir } from './support.mjs';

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
const onServer = (folder, name) => {
  const file = path.join(folder.dir, name);
  return fs.existsSync(file) ? Array.from(fs.readFileSync(file)) : null;
};

// One exchange through the page's transport, as the program makes it.
function exchange(page, method, url, headers = [], body = [], limit = 1 << 20) {
  return page.evaluate(async ([m, u, h, b, l]) => {
    const text = h.map(([n, v]) => n + ': ' + v + '\n').join('');
    const a = await window.quillmere.driveExchange(m, u, text, new Uint8Array(b), l);
    return { status: a.status, etag: a.etag, body: new TextDecoder().decode(a.body), bytes: Array.from(a.body) };
  }, [method, url, headers, body, limit]);
}
const listed = (answer) => [...answer.body.matchAll(/<(?:\w+:)?href>([^<]*)<\/(?:\w+:)?href>/g)]
  .map((m) => decodeURIComponent(m[1].slice(m[1].lastIndexOf('/') + 1))).filter(Boolean).sort();
// Waits until the page's outbox is empty.
async function sentAll(page) {
  for (const start = Date.now(); (await waiting(page)).length; await new Promise((r) => setTimeout(r, 100)))
    if (Date.now() - start > 20000) throw new Error('the outbox was not sent');
}
const waiting = (page) => page.evaluate(() => window.quillmereDrives.waiting().then((s) => s.map((x) => x.url)));

// A browser context for the tests that take the network away: without the
// service worker, whose requests the browser's emulated loss of the network
// does not reach (a tablet's real loss of it reaches them all).
const offlineContext = () => shared.browser.newContext({ serviceWorkers: 'block' });

async function programPage(context) {
  const page = await context.newPage();
  await openLive(page, shared.server.url, '1');
  return page;
}

test('the page speaks to its own server with the conditions that keep saves apart', { skip: missing, timeout: 120000 },
  async () => {
    const context = await shared.browser.newContext();
    try {
      const page = await programPage(context);
      const folder = driveFolder();
      const farm = folder.url + 'farm.fmp';
      const made = await exchange(page, 'PUT', farm, [['If-None-Match', '*']], PICTURE);
      assert.equal(made.status, 201);
      assert.match(made.etag, /^"/);
      assert.deepEqual(onServer(folder, 'farm.fmp'), PICTURE);
      const stale = made.etag;
      const cases = [
        ['a second create-only save', 'PUT', farm, [['If-None-Match', '*']], OTHER, 412],
        ['the listing', 'PROPFIND', folder.url, [['Depth', '1']], [], 207],
        ['the file', 'GET', farm, [], [], 200],
        ['over the version listed', 'PUT', farm, [['If-Match', stale]], OTHER, 204],
        ['over that version again, now stale', 'PUT', farm, [['If-Match', stale]], PICTURE, 412],
        ['removing a stale version', 'DELETE', farm, [['If-Match', stale]], [], 412],
        ['a file that is not there', 'GET', folder.url + 'none.fmp', [], [], 404],
        ['another origin', 'PROPFIND', 'http://localhost:1/dav/', [['Depth', '1']], [], 0],
        ['a page of the site', 'GET', shared.server.url + 'index.html', [], [], 200],
      ];
      for (const [what, method, url, headers, body, status] of cases) {
        const answer = await exchange(page, method, url, headers, body);
        assert.equal(answer.status, status, what);
        if (status === 207) assert.deepEqual(listed(answer), ['farm.fmp'], what);
      }
      assert.deepEqual(onServer(folder, 'farm.fmp'), OTHER, 'only the save over the listed version changed it');
      // An answer beyond the bound the program asks for is no answer.
      assert.equal((await exchange(page, 'GET', shared.server.url + 'index.html', [], [], 100)).status, 0);
      // The file's bytes as the server gave them.
      assert.deepEqual((await exchange(page, 'GET', farm)).bytes, OTHER);
    } finally {
      await context.close();
    }
  });

test('a server that does not answer in time is no answer, and a save to it is not kept for later',
  { skip: missing, timeout: 120000 }, async () => {
    const context = await shared.browser.newContext({ serviceWorkers: 'block' });
    try {
      const page = await programPage(context);
      const folder = driveFolder();
      // The server takes the request and never answers.
      await context.route(folder.url + '**', () => {});
      const began = Date.now();
      const answer = await exchange(page, 'PUT', folder.url + 'farm.fmp', [['If-None-Match', '*']], PICTURE);
      const took = Date.now() - began;
      assert.equal(answer.status, 0);
      assert.ok(took >= 19000 && took < 40000, `the exchange gave up after ${took} ms`);
      // The server may have it: the program warns and retries rather than
      // keeping a copy to send again.
      assert.deepEqual(await waiting(page), []);
      assert.equal(await page.locator('#kept-note').count(), 0);
    } finally {
      await context.close();
    }
  });

test('a save without a network is kept on the tablet, told, and sent when the network is back',
  { skip: missing, timeout: 120000 }, async () => {
    const context = await offlineContext();
    try {
      const page = await programPage(context);
      const folder = driveFolder();
      fs.writeFileSync(path.join(folder.dir, 'cows.fmp'), Buffer.from(OTHER));
      // The tablet's copy of the listing and of a file, from when it was online.
      assert.equal((await exchange(page, 'PROPFIND', folder.url, [['Depth', '1']])).status, 207);
      assert.equal((await exchange(page, 'GET', folder.url + 'cows.fmp')).status, 200);
      await context.setOffline(true);
      const kept = await exchange(page, 'PUT', folder.url + 'farm.fmp', [['If-None-Match', '*']], PICTURE);
      assert.equal(kept.status, 201, 'the save is taken');
      assert.equal(await page.locator('#kept-note').textContent(), 'Kept on this tablet until the network is back.');
      assert.ok(await page.locator('#kept-note').isVisible());
      assert.equal(onServer(folder, 'farm.fmp'), null, 'nothing reached the server');
      // Offline the drive still lists and reads, the kept save in it.
      const offline = [
        ['the listing', 'PROPFIND', folder.url, [], [], 207, null],
        ['a file of the copy', 'GET', folder.url + 'cows.fmp', [], [], 200, OTHER],
        ['the kept save', 'GET', folder.url + 'farm.fmp', [], [], 200, PICTURE],
        ['a create-only save of a listed name', 'PUT', folder.url + 'cows.fmp', [['If-None-Match', '*']], PICTURE, 412, null],
        ['a create-only save of the kept name', 'PUT', folder.url + 'farm.fmp', [['If-None-Match', '*']], OTHER, 412, null],
        ['a save over a version the tablet never saw', 'PUT', folder.url + 'cows.fmp', [['If-Match', '"old"']], PICTURE, 412, null],
        ['a file the tablet never read', 'GET', folder.url + 'none.fmp', [], [], 0, null],
      ];
      for (const [what, method, url, headers, body, status, bytes] of offline) {
        const answer = await exchange(page, method, url, headers, body);
        assert.equal(answer.status, status, what);
        if (bytes) assert.deepEqual(answer.bytes, bytes, what);
        if (method === 'PROPFIND') assert.deepEqual(listed(answer), ['cows.fmp', 'farm.fmp'], what);
      }
      // A second save over the kept one (after "Overwrite? Yes") replaces it
      // in the outbox, which still sends it as a new name.
      assert.equal((await exchange(page, 'PUT', folder.url + 'farm.fmp', [['If-Match', kept.etag]], [...PICTURE, 7])).status, 201);
      assert.deepEqual(await waiting(page), [folder.url + 'farm.fmp']);
      await context.setOffline(false);
      await sentAll(page);
      assert.deepEqual(onServer(folder, 'farm.fmp'), [...PICTURE, 7]);
      assert.deepEqual(onServer(folder, 'cows.fmp'), OTHER);
      // Without a network again, the tablet knows the file it sent: a new
      // save of that name is asked about at once, not kept to fail later.
      await context.setOffline(true);
      assert.deepEqual(listed(await exchange(page, 'PROPFIND', folder.url)), ['cows.fmp', 'farm.fmp']);
      assert.equal((await exchange(page, 'PUT', folder.url + 'farm.fmp', [['If-None-Match', '*']], OTHER)).status, 412);
      assert.deepEqual(await waiting(page), []);
    } finally {
      await context.close();
    }
  });

test("a kept save whose name was taken meanwhile goes under a fresh name, never over the other picture",
  { skip: missing, timeout: 120000 }, async () => {
    const context = await offlineContext();
    try {
      const page = await programPage(context);
      const folder = driveFolder();
      // kept0001 is taken too: the first free kept name is the next one.
      fs.writeFileSync(path.join(folder.dir, 'kept0001.fmp'), Buffer.from([0]));
      fs.writeFileSync(path.join(folder.dir, 'cows.fmp'), Buffer.from(OTHER));
      const cows = await exchange(page, 'PROPFIND', folder.url, [['Depth', '1']]);
      const etag = cows.body.split(/<\/(?:\w+:)?response>/).find((r) => r.includes('cows.fmp'))
        .match(/getetag>([^<]*)</)[1].replace(/&quot;/g, '"');
      await context.setOffline(true);
      assert.equal((await exchange(page, 'PUT', folder.url + 'farm.fmp', [['If-None-Match', '*']], PICTURE)).status, 201);
      // Over the version the tablet listed: taken offline, refused when sent.
      assert.equal((await exchange(page, 'PUT', folder.url + 'cows.fmp', [['If-Match', etag]], PICTURE)).status, 201);
      // Meanwhile another tablet saves both names.
      fs.writeFileSync(path.join(folder.dir, 'farm.fmp'), Buffer.from(OTHER));
      fs.writeFileSync(path.join(folder.dir, 'cows.fmp'), Buffer.from([...OTHER, 6]));
      await context.setOffline(false);
      await sentAll(page);
      assert.deepEqual(onServer(folder, 'farm.fmp'), OTHER, "the other tablet's new picture");
      assert.deepEqual(onServer(folder, 'cows.fmp'), [...OTHER, 6], "the other tablet's change");
      assert.deepEqual(onServer(folder, 'kept0002.fmp'), PICTURE, fs.readdirSync(folder.dir).join(' '));
      assert.deepEqual(onServer(folder, 'kept0003.fmp'), PICTURE);
      assert.deepEqual(onServer(folder, 'kept0001.fmp'), [0]);
    } finally {
      await context.close();
    }
  });

test('the outbox waits through a reload and is sent at the next start; the start page shows it meanwhile',
  { skip: missing, timeout: 120000 }, async () => {
    const context = await offlineContext();
    try {
      const page = await programPage(context);
      const folder = driveFolder();
      assert.equal((await exchange(page, 'PROPFIND', folder.url, [['Depth', '1']])).status, 207);
      await context.setOffline(true);
      assert.equal((await exchange(page, 'PUT', folder.url + 'farm.fmp', [['If-None-Match', '*']], PICTURE)).status, 201);
      // The start page, still without a network (the service worker serves it).
      const start = await context.newPage();
      await context.route(folder.url + '**', (route) => route.abort('internetdisconnected'));
      await context.setOffline(false);
      await start.goto(shared.server.url);
      await start.locator('#for-parents summary').click();
      await start.waitForFunction(() => !document.getElementById('outbox-status').hidden, null, { timeout: 20000 });
      const said = await start.locator('#outbox-status').textContent();
      assert.match(said, /One save waits on this tablet/);
      assert.match(said, /farm\.fmp in \/dav\/class\d+\//);
      assert.equal(onServer(folder, 'farm.fmp'), null);
      // With the server within reach, the next start sends it.
      await context.unroute(folder.url + '**');
      await start.reload();
      await sentAll(start);
      assert.deepEqual(onServer(folder, 'farm.fmp'), PICTURE);
    } finally {
      await context.close();
    }
  });

test("two tablets saving one new name at once: exactly one gets it", { skip: missing, timeout: 120000 }, async () => {
  const contexts = [await shared.browser.newContext(), await shared.browser.newContext()];
  try {
    const pages = await Promise.all(contexts.map(programPage));
    const folder = driveFolder();
    for (let round = 0; round < 5; ++round) {
      const url = folder.url + `farm${round}.fmp`;
      const answers = await Promise.all(pages.map((page, i) => exchange(page, 'PUT', url, [['If-None-Match', '*']], [i + 1])));
      assert.deepEqual(answers.map((a) => a.status).sort(), [201, 412], `round ${round}`);
      const winner = answers.findIndex((a) => a.status === 201);
      assert.deepEqual(onServer(folder, `farm${round}.fmp`), [winner + 1], `round ${round}`);
    }
  } finally {
    await Promise.all(contexts.map((c) => c.close()));
  }
});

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
      assert.ok(cached.includes('/quillmere.js'), 'the site is kept');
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

test("the start page's check of the drive settings", { skip: missing, timeout: 120000 }, async () => {
  const context = await shared.browser.newContext();
  try {
    const page = await context.newPage();
    const origin = new URL(shared.server.url).origin;
    // [value, used]
    const cases = [
      ['/dav/3b/', true],
      ['/dav/3b', true],
      [origin + '/dav/3b/', true],
      ['https://school.example/dav/3b/', false],
      ['//school.example/dav/', false],
      ['dav/3b/', false],
      ['/dav/../secret/', false],
      ['/dav/3b/?x=1', false],
      ['/dav/a b/', false],
    ];
    for (const [value, used] of cases) {
      // As the start page's settings of this browser hold it.
      await page.goto(shared.server.url);
      await page.evaluate((v) => localStorage.setItem('quillmere-switches', JSON.stringify({ 'drive-b': v })), value);
      await page.reload();
      await page.locator('#for-parents summary').click();
      await page.waitForFunction(() => window.quillmereApp.settingsChecked !== undefined, null, { timeout: 30000 });
      const said = await page.locator('#settings-problems').textContent();
      if (used) assert.equal(said, '', value);
      else assert.match(said, /drive-b = .*is not used in the browser: a drive here is a folder of the server this page comes from/, value);
    }
  } finally {
    await context.close();
  }
});

// A server that serves the site and keeps a /dav/ folder in memory but
// takes every save, whatever its condition: the check must flag it.
async function carelessServer() {
  const files = new Map();
  let version = 0;
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
    '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const where = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      if (!where.startsWith('/dav/')) {
        const file = path.join(SITE, where.endsWith('/') ? where + 'index.html' : where);
        if (!file.startsWith(SITE) || !fs.existsSync(file)) { res.writeHead(404).end(); return; }
        res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
        res.end(fs.readFileSync(file));
        return;
      }
      const name = where.slice('/dav/'.length);
      if (req.method === 'PROPFIND') {
        const entries = [...files].map(([n, f]) => `<D:response><D:href>/dav/${encodeURIComponent(n)}</D:href>` +
          `<D:propstat><D:prop><D:resourcetype/><D:getetag>${f.etag}</D:getetag>` +
          `<D:getcontentlength>${f.body.length}</D:getcontentlength></D:prop></D:propstat></D:response>`);
        res.writeHead(207, { 'Content-Type': 'application/xml' });
        res.end('<D:multistatus xmlns:D="DAV:"><D:response><D:href>/dav/</D:href><D:propstat><D:prop>' +
          '<D:resourcetype><D:collection/></D:resourcetype></D:prop></D:propstat></D:response>' + entries.join('') +
          '</D:multistatus>');
      } else if (req.method === 'GET') {
        const f = files.get(name);
        if (!f) { res.writeHead(404).end(); return; }
        res.writeHead(200, { ETag: f.etag }).end(f.body);
      } else if (req.method === 'PUT') {
        const etag = `"v${++version}"`;
        files.set(name, { etag, body: Buffer.concat(chunks) });
        res.writeHead(201, { ETag: etag }).end();
      } else if (req.method === 'DELETE') {
        files.delete(name);
        res.writeHead(204).end();
      } else {
        res.writeHead(405).end();
      }
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, files, close: () => new Promise((r) => server.close(r)) };
}

test("the start page's button checks a class drive's server as --check-drive does", { skip: missing, timeout: 120000 },
  async () => {
    const careless = await carelessServer();
    try {
      const folder = driveFolder();
      // [server, the start page's switches, verdict, what is said]: in the
      // language the switches choose, as the program would speak.
      const cases = [
        [shared.server.url, { 'drive-c': new URL(folder.url).pathname }, 'keeps saves apart',
          /Simultaneous saves: kept apart \(20 rounds of 4 machines[^]*ETags in the listing: given\.[^]*This server keeps simultaneous saves apart/],
        [careless.url, { 'drive-c': '/dav/' }, 'loses saves',
          /Simultaneous saves: FAILED\. In 20 of 20 rounds[^]*This server does NOT keep simultaneous saves apart/],
        [careless.url, { 'drive-c': '/dav/', language: 'uk' }, 'loses saves',
          /^Одночасні збереження: ПОМИЛКА\. У 20 з 20 раундів[^]*\nЦей сервер НЕ розділяє одночасні збереження/],
      ];
      for (const [server, switches, verdict, said] of cases) {
        const context = await shared.browser.newContext({ serviceWorkers: 'block' });
        try {
          const page = await context.newPage();
          await page.goto(server);
          await page.evaluate((s) => localStorage.setItem('quillmere-switches', JSON.stringify(s)), switches);
          await page.reload();
          await page.locator('#for-parents summary').click();
          const button = page.locator('#check-drive-c');
          if (!switches.language) assert.match(await button.textContent(), /^Check the class drive/);
          await button.click();
          // Busy: the button waits for the check's end.
          assert.equal(await button.isDisabled(), true, server);
          await page.waitForFunction(() => window.quillmereApp.driveChecks.c !== undefined, null, { timeout: 60000 });
          assert.equal(await page.evaluate(() => window.quillmereApp.driveChecks.c), verdict, server);
          assert.match(await page.locator('#drive-check-c').textContent(), said, server);
          assert.equal(await button.isDisabled(), false);
        } finally {
          await context.close();
        }
      }
      // The check's files are gone again from both.
      assert.deepEqual(fs.readdirSync(folder.dir), []);
      assert.deepEqual([...careless.files.keys()], []);
    } finally {
      await careless.close();
    }
  });

// ---- the program itself on a class drive: drive A: is the folder, set in
// the start page's settings of the browser.
const COW = 'Enter "s" Enter Enter "cow" Enter Enter ';
const SAVE_FARM = '"s" Enter "a" Enter "farm" Enter ';
const COW_KEYS = ['Enter', 's', 'Enter', 'Enter', 'c', 'o', 'w', 'Enter', 'Enter'];
const PIG_KEYS = ['Enter', 's', 'Enter', 'Enter', 'p', 'i', 'g', 'Enter', 'Enter'];
const SAVE_FARM_KEYS = ['s', 'Enter', 'a', 'Enter', 'f', 'a', 'r', 'm', 'Enter'];
const noProgram = missing || (!nativeBuilt() && 'the headless build is missing');

async function classContext(folder, options = {}) {
  const context = await shared.browser.newContext(options);
  const drive = new URL(folder.url).pathname;
  await context.addInitScript((d) => localStorage.setItem('quillmere-switches', JSON.stringify({ 'drive-a': d })), drive);
  return context;
}
async function press(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
  await settle(page);
}
// The same keys through the headless program, drive A: a folder holding
// the files given: its screen and what it saved.
function headless(keys, files = {}) {
  const dir = tempDir('headless');
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
  const run = playHeadless(1, keys, dir);
  return { ...run, file: (name) => (fs.existsSync(path.join(dir, name)) ? Array.from(fs.readFileSync(path.join(dir, name))) : null) };
}
const differing = (a, b) => a.reduce((n, v, i) => n + (v !== b[i]), 0);

test('a picture saved in the program goes to the class drive, as the headless program writes it',
  { skip: noProgram, timeout: 120000 }, async () => {
    const folder = driveFolder();
    const context = await classContext(folder);
    try {
      const page = await context.newPage();
      await playInPage(page, shared.server.url, 1, COW + SAVE_FARM + 'Space Wait:1');
      const expected = headless(COW + SAVE_FARM + 'Space Wait:1');
      assert.ok(expected.file('farm.fmp'));
      assert.deepEqual(onServer(folder, 'farm.fmp'), expected.file('farm.fmp'));
      // Nothing of it in the browser's own drives.
      assert.deepEqual(await page.evaluate(() => window.Module.FS.readdir('/drives/A').filter((n) => !n.startsWith('.'))), []);
    } finally {
      await context.close();
    }
  });

test('two tablets saving one new name at once: one is saved, the other asked about the picture now there',
  { skip: noProgram, timeout: 180000 }, async () => {
    const folder = driveFolder();
    const contexts = [await classContext(folder), await classContext(folder)];
    try {
      const [first, second] = await Promise.all(contexts.map(async (c) => {
        const page = await c.newPage();
        await openLive(page, shared.server.url, '1');
        return page;
      }));
      await press(first, PIG_KEYS);
      await press(second, COW_KEYS);
      // The first tablet's save leaves after it found the name free, and
      // reaches the server only once the second's is there.
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      let heldPut = null;
      await first.route(folder.url + 'farm.fmp', async (route) => {
        if (route.request().method() !== 'PUT') { await route.continue(); return; }
        heldPut = true;
        await held;
        await route.continue();
      });
      for (const key of SAVE_FARM_KEYS) await first.keyboard.press(key);
      for (const start = Date.now(); !heldPut; await new Promise((r) => setTimeout(r, 50)))
        if (Date.now() - start > 30000) throw new Error('the first tablet never sent its save');
      await press(second, SAVE_FARM_KEYS);
      for (const start = Date.now(); !onServer(folder, 'farm.fmp') && Date.now() - start < 30000;)
        await new Promise((r) => setTimeout(r, 50));
      await press(second, ['Space']);
      const saved = onServer(folder, 'farm.fmp');
      assert.ok(saved, "the second tablet's save is on the server");
      release();
      await settle(first);
      assert.deepEqual(onServer(folder, 'farm.fmp'), saved, 'the first tablet did not save over it');
      // The first is asked "farm exists. Overwrite?", as the headless program
      // is with that picture on its drive.
      const expected = headless('Enter "s" Enter Enter "pig" Enter Enter ' + SAVE_FARM + 'Wait:1', { 'farm.fmp': saved });
      assert.equal(differing(Array.from(await rasterNow(first)), Array.from(expected.dump)), 0,
        'the first tablet does not ask "farm exists. Overwrite?"');
      await press(first, ['n']);
      assert.deepEqual(onServer(folder, 'farm.fmp'), saved);
      // Beside it only the first tablet's recovery file of its unsaved pig.
      assert.deepEqual(fs.readdirSync(folder.dir).filter((f) => !/^kept\d{4}\.fmp$/.test(f)), ['farm.fmp']);
    } finally {
      await Promise.all(contexts.map((c) => c.close()));
    }
  });

test('a picture saved in the program without a network is sent when it is back, under a new name after a conflict',
  { skip: noProgram, timeout: 180000 }, async () => {
    const saved = headless(COW + SAVE_FARM + 'Space Wait:1').file('farm.fmp');
    // [what, another tablet's picture saved meanwhile]
    for (const [what, meanwhile] of [['no conflict', null], ['a conflict', OTHER]]) {
      const folder = driveFolder();
      const context = await classContext(folder, { serviceWorkers: 'block' });
      try {
        const page = await context.newPage();
        await openLive(page, shared.server.url, '1');
        await press(page, COW_KEYS);
        await context.setOffline(true);
        await press(page, SAVE_FARM_KEYS);
        assert.equal(await page.locator('#kept-note').textContent(), 'Kept on this tablet until the network is back.', what);
        await press(page, ['Space']);
        const before = fs.readdirSync(folder.dir);
        assert.ok(!before.includes('farm.fmp'), what);
        if (meanwhile) fs.writeFileSync(path.join(folder.dir, 'farm.fmp'), Buffer.from(meanwhile));
        await context.setOffline(false);
        await sentAll(page);
        // The program's own recovery file of the unsaved cow, made before the
        // network went, is removed when the save is sent; a save under a
        // fresh name takes a kept name no file has.
        const files = fs.readdirSync(folder.dir).sort();
        if (meanwhile) {
          assert.equal(files.length, 2, what + ': ' + files);
          assert.deepEqual(onServer(folder, 'farm.fmp'), meanwhile, what);
          assert.match(files[1], /^kept\d{4}\.fmp$/, what);
          assert.deepEqual(onServer(folder, files[1]), saved, what);
        } else {
          assert.deepEqual(files, ['farm.fmp'], what);
          assert.deepEqual(onServer(folder, 'farm.fmp'), saved, what);
        }
      } finally {
        await context.close();
      }
    }
  });
