// SPDX-License-Identifier: GPL-3.0-or-later
// The page as an installed, offline web app, and storage that never lies:
// the manifest and its icons, the service worker (offline start and save,
// a new version taking over), persistent storage asked for and shown, a
// second page asked "Overwrite?" over the first page's save, a full storage
// that keeps the old picture and lists no new one, the caption's blink
// drawing only the cursor, and the settings of settings.json and the start
// page's switches, the licence and notice the site carries.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { SITE, launchWithProfile, nativeBuilt, openLive, playHeadless, playInPage, rasterNow, serve, settle, sharedBrowser, tempDir } from './support.mjs';

const shared = sharedBrowser();

const COW = 'Enter "s" Enter Enter "cow" Enter Enter ';
const SAVE_FARM = '"s" Enter "a" Enter "farm" Enter ';

async function listing(page, drive) {
  return page.evaluate((d) => window.Module.FS.readdir('/drives/' + d).filter((n) => n !== '.' && n !== '..').sort(), drive);
}

async function storedFile(page, name) {
  return page.evaluate((n) => new Promise((resolve, reject) => {
    const open = indexedDB.open('quillmere', 1);
    open.onsuccess = () => {
      const request = open.result.transaction('files').objectStore('files').get(n);
      request.onsuccess = () => { open.result.close(); resolve(request.result ? Array.from(request.result) : null); };
      request.onerror = () => reject(request.error);
    };
    open.onerror = () => reject(open.error);
  }), name);
}

async function fileInPage(page, name) {
  return page.evaluate((n) => {
    try { return Array.from(window.Module.FS.readFile(n)); } catch (e) { return null; }
  }, name);
}

// The live keys of a key script's plain words: each letter and Enter.
async function press(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
  await settle(page);
}

// A copy of the site, served: a test can change it or stop serving it.
async function siteCopy(name) {
  const root = path.join(tempDir(name), 'site');
  fs.cpSync(SITE, root, { recursive: true });
  return { root, server: await serve(root) };
}

// Waits until fn, run in the page, answers true (each answer awaited).
async function until(page, fn, arg, what) {
  for (const start = Date.now(); Date.now() - start < 30000; await new Promise((r) => setTimeout(r, 100)))
    if (await page.evaluate(fn, arg)) return;
  throw new Error('timed out waiting until ' + what);
}

async function controlled(page) {
  await until(page, async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && r.active.state === 'activated' && navigator.serviceWorker.controller);
  }, null, 'the service worker controls the page');
}

test('the manifest is served and parsed, with its icons, start URL and display', { timeout: 60000 }, async () => {
  const page = await shared.browser.newPage();
  try {
    await page.goto(shared.server.url);
    const cdp = await page.context().newCDPSession(page);
    const { errors, data } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Quillmere');
    assert.equal(manifest.start_url, './');
    assert.equal(manifest.display, 'fullscreen');
    assert.ok(manifest.icons.some((i) => parseInt(i.sizes, 10) >= 144), 'an icon large enough to install');
    // Every icon is there and has the size it claims.
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const r = await fetch(src);
        if (!r.ok) return null;
        const image = await createImageBitmap(await r.blob());
        return `${image.width}x${image.height}`;
      }, icon.src);
      assert.equal(size, icon.sizes, icon.src);
    }
    // The start cards show the set's icon beside its word.
    const cards = await page.$$eval('.choice', (links) => links.map((a) => {
      const img = a.querySelector('img.set-icon');
      const word = a.querySelector('.word');
      return { src: img && img.getAttribute('src'), beside: img && word && img.getBoundingClientRect().right <= word.getBoundingClientRect().left };
    }));
    assert.deepEqual(cards.map((c) => c.src), ['icons/quillmere-farm-128.png', 'icons/quillmere-safari-128.png', 'icons/quillmere-main-street-128.png']);
    assert.ok(cards.every((c) => c.beside));
    await page.waitForFunction(() => [...document.querySelectorAll('img.set-icon')].every((i) => i.complete && i.naturalWidth === 128));
  } finally {
    await page.close();
  }
});

test('the site carries the licence and the notice of the art\'s licences, linked for parents', { timeout: 60000 }, async () => {
  const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
  const page = await shared.browser.newPage();
  try {
    await page.goto(shared.server.url);
    const links = await page.$$eval('#for-parents a', (as) => as.map((a) => a.href));
    assert.equal(links.length, 2);
    for (const [link, file] of [[links[0], 'LICENSE'], [links[1], 'NOTICE']]) {
      const r = await page.request.get(link);
      assert.equal(r.status(), 200, link);
      assert.deepEqual(await r.body(), fs.readFileSync(path.join(source, file)), file);
    }
  } finally {
    await page.close();
  }
});

test('on a phone every line of the start page is centred', { timeout: 60000 }, async () => {
  const context = await shared.browser.newContext({ viewport: { width: 360, height: 740 } });
  try {
    const page = await context.newPage();
    await page.goto(shared.server.url);
    // How far from the middle of the page each line of text and each card
    // has its middle.
    const off = await page.evaluate(() => {
      const middle = (r) => Math.abs((r.left + r.right) / 2 - document.documentElement.clientWidth / 2);
      const lines = [];
      for (const s of ['#start h1', '#start .ask']) {
        const range = document.createRange();
        range.selectNodeContents(document.querySelector(s));
        for (const r of range.getClientRects()) lines.push([s, middle(r)]);
      }
      for (const card of document.querySelectorAll('.choice')) lines.push([card.textContent, middle(card.getBoundingClientRect())]);
      return lines;
    });
    assert.ok(off.length >= 5);
    for (const [what, o] of off) assert.ok(o < 2, `${what} is off the middle by ${o}px`);
  } finally {
    await context.close();
  }
});

test('the service worker keeps the site: a reload and a save with no server', { skip: !nativeBuilt() && 'the headless build is missing', timeout: 120000 }, async () => {
  const { server } = await siteCopy('offline');
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    let page = await browser.newPage();
    await openLive(page, server.url, 1);
    await controlled(page);
    await page.close();
    await server.close();
    // No server: the page, the program and its disk come from the cache.
    page = await browser.newPage();
    const saved = await playInPage(page, server.url, 1, COW + SAVE_FARM + 'Wait:1');
    assert.deepEqual(await listing(page, 'A'), ['farm.fmp']);
    assert.ok(await storedFile(page, '/drives/A/farm.fmp'));
    const dir = tempDir('offline-headless');
    assert.ok(saved.dump.equals(playHeadless(1, COW + SAVE_FARM + 'Wait:1', dir).dump));
  } finally {
    await browser.close();
  }
});

test('a first visit from a plain static server fetches each file once', { timeout: 120000 }, async () => {
  const server = await serve(SITE, { plain: true });
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    const page = await browser.newPage();
    await openLive(page, server.url, 1);
    await controlled(page);
    const twice = Object.entries(server.served.paths).filter(([, n]) => n > 1);
    assert.deepEqual(twice, [], 'fetched more than once');
    // What the service worker keeps is the site, whole.
    const kept = await page.evaluate(async () => {
      const name = (await caches.keys()).find((n) => n !== 'quillmere-settings');
      return (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname).sort();
    });
    assert.ok(kept.includes('/quillmere.wasm.gz') && kept.includes('/icons/quillmere-256.png'), kept.join(' '));
  } finally {
    await browser.close();
    await server.close();
  }
});

test('a new version of the site replaces the old one, cache and all', { timeout: 120000 }, async () => {
  const { root, server } = await siteCopy('update');
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    const page = await browser.newPage();
    await openLive(page, server.url, 1);
    await controlled(page);
    const caches = () => page.evaluate(() => caches.keys().then((k) => k.filter((n) => n !== 'quillmere-settings').sort()));
    const first = await caches();
    assert.equal(first.length, 1);
    // A new build: another page and so another version.
    const html = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(root, 'index.html'), html.replace('<title>', '<meta name="build" content="two">\n<title>'));
    const sw = fs.readFileSync(path.join(root, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(root, 'sw.js'), sw.replace(/const VERSION = '[^']*'/, "const VERSION = 'build-two'"));
    await page.reload();
    await until(page, async () => {
      const names = await caches.keys();
      return names.includes('quillmere-build-two') && names.every((n) => n === 'quillmere-build-two' || n === 'quillmere-settings');
    }, null, 'the new version has taken over');
    await page.reload();
    await page.waitForFunction(() => window.quillmere && window.quillmere.frames > 0);
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=build]')?.content), 'two');
    assert.deepEqual(await caches(), ['quillmere-build-two']);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('persistent storage is asked for and a parent sees whether it was granted', { timeout: 60000 }, async () => {
  for (const granted of [true, false]) {
    const context = await launchWithProfile(tempDir('profile'));
    try {
      const page = await context.newPage();
      await page.addInitScript(() => {
        window.persistAsked = 0;
        const persist = navigator.storage.persist.bind(navigator.storage);
        navigator.storage.persist = () => { window.persistAsked += 1; return persist(); };
      });
      if (granted) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Browser.grantPermissions', { origin: shared.server.url.replace(/\/$/, ''), permissions: ['durableStorage'] });
      }
      // The program's page asks before it reads the drives.
      await openLive(page, shared.server.url, 1);
      const [asked, persisted] = await page.evaluate(async () => [window.persistAsked, await navigator.storage.persisted()]);
      assert.equal(persisted, granted);
      assert.ok(asked >= 1, 'persist() was asked');
      // The start page tells a parent.
      await page.goto(shared.server.url);
      await page.waitForFunction(() => window.quillmereApp.storage !== null);
      await page.waitForFunction(() => document.getElementById('storage-status').textContent !== '');
      assert.match(await page.textContent('#storage-status'), granted ? /for good/ : /may clear/);
    } finally {
      await context.close();
    }
  }
});

test('a second page is asked "Overwrite?" over the first page\'s save, and No keeps it', { skip: !nativeBuilt() && 'the headless build is missing', timeout: 120000 }, async () => {
  const server = await serve();
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    // The second page is open before the first saves.
    const second = await browser.newPage();
    await openLive(second, server.url, 1);
    const first = await browser.newPage();
    await playInPage(first, server.url, 1, COW + SAVE_FARM + 'Space Wait:1');
    const kept = await storedFile(first, '/drives/A/farm.fmp');
    assert.ok(kept);

    // The same keys through the headless program with the first page's
    // picture already on its drive: the question is on the screen.
    const dir = tempDir('overwrite');
    fs.writeFileSync(path.join(dir, 'farm.fmp'), Buffer.from(kept));
    const expected = playHeadless(1, 'Enter "s" Enter Enter "pig" Enter Enter ' + SAVE_FARM + 'Wait:1', dir);
    await second.bringToFront();
    await press(second, ['Enter', 's', 'Enter', 'Enter', 'p', 'i', 'g', 'Enter', 'Enter', 's', 'Enter', 'a', 'Enter', 'f', 'a', 'r', 'm', 'Enter']);
    const shown = await rasterNow(second);
    let differing = 0;
    for (let i = 0; i < shown.length; ++i) differing += shown[i] !== expected.dump[i];
    assert.equal(differing, 0, 'the second page does not ask "farm exists. Overwrite?"');
    await press(second, ['n']);
    assert.deepEqual(await storedFile(second, '/drives/A/farm.fmp'), kept);
    assert.deepEqual(await fileInPage(second, '/drives/A/farm.fmp'), kept);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('a full storage: the picture not saved is not listed and the old one is whole', { timeout: 120000 }, async () => {
  const server = await serve();
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    // The site's storage gets 3 MB (the browser keeps this only while the
    // page that was told stays open, so one page does it all).
    const page = await browser.newPage();
    const cdp = await browser.newCDPSession(page);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: server.url.replace(/\/$/, ''), quotaSize: 3000000 });
    await playInPage(page, server.url, 1, COW + SAVE_FARM + 'Space Wait:1');
    const old = await storedFile(page, '/drives/A/farm.fmp');
    assert.ok(old);

    // The storage is filled up first.
    const filled = await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('quillmere-filler', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('junk');
      open.onsuccess = () => {
        let n = 0;
        const next = (size) => {
          const tx = open.result.transaction('junk', 'readwrite');
          tx.objectStore('junk').put(new Uint8Array(size).map(() => Math.random() * 256), n++);
          tx.oncomplete = () => (n > 1000 ? resolve(false) : next(size));
          // Down to the last few bytes.
          tx.onabort = () => (size > 64 ? next(size >> 2) : resolve(true));
        };
        next(50000);
      };
    }));
    assert.ok(filled, 'the storage would not fill');

    // Two more cows saved over "farm", then a new picture "pig": neither is kept.
    await playInPage(page, server.url, 1,
      'Enter "l" Enter "a" Enter "d" Enter "cow" Enter Right*20 Enter "d" Enter "cow" Enter Left*20 Enter ' +
      SAVE_FARM + '"y" Space "s" Enter "a" Enter "pig" Enter Space Wait:1');
    assert.deepEqual(await listing(page, 'A'), ['farm.fmp']);
    assert.deepEqual(await fileInPage(page, '/drives/A/farm.fmp'), old);
    assert.deepEqual(await storedFile(page, '/drives/A/farm.fmp'), old);
    assert.equal(await storedFile(page, '/drives/A/pig.fmp'), null);
    // And after a reload the same.
    await playInPage(page, server.url, 1, 'Wait:1');
    assert.deepEqual(await listing(page, 'A'), ['farm.fmp']);
    assert.deepEqual(await fileInPage(page, '/drives/A/farm.fmp'), old);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('the caption cursor blinks by drawing only the cursor', { timeout: 60000 }, async () => {
  const page = await shared.browser.newPage();
  try {
    await page.addInitScript(() => {
      window.drawn = [];
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, x = 0, y = 0, w = image.width, h = image.height) {
        window.drawn.push(w * h);
        return put.call(this, image, dx, dy, x, y, w, h);
      };
    });
    await openLive(page, shared.server.url, 1);
    // The program is idle at the caption once it waits for a key with no
    // key left to take, here or its own: every typed letter is drawn then.
    await page.evaluate(() => {
      const q = window.quillmere;
      const wait = q.waitKeys;
      window.idleWaits = 0;
      q.waitKeys = function (ms) {
        if (ms !== 0 && q.pending() === 0) window.idleWaits += 1;
        return wait.call(this, ms);
      };
    });
    for (const key of ['Enter', 's', 'Enter', 'w', 'Enter', 'H', 'i']) await page.keyboard.press(key);
    await page.evaluate(() => { window.idleWaits = 0; });
    await page.waitForFunction(() => window.idleWaits > 0, null, { timeout: 30000, polling: 10 });
    await page.evaluate(() => { window.drawn = []; });
    await page.waitForTimeout(2000);
    const drawn = await page.evaluate(() => window.drawn);
    assert.ok(drawn.length >= 2, `the cursor blinked ${drawn.length} times`);
    for (const area of drawn) assert.ok(area <= 200, `a blink drew ${area} pixels`);
  } finally {
    await page.close();
  }
});

test('settings.json and the start page\'s switches reach the program; the school\'s win', { timeout: 90000 }, async () => {
  const { root, server } = await siteCopy('settings');
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    const page = await browser.newPage();
    // The sounds of a run of the key script, or 'ended' when the program
    // ended before the script was used up (the page goes back to its start).
    const run = async () => {
      await page.goto(server.url + '?set=1&clock=virtual');
      for (const start = Date.now(); Date.now() - start < 30000; await page.waitForTimeout(100)) {
        const state = await page.evaluate(() => (!location.search.includes('set=') ? 'ended'
          : window.quillmere && window.quillmere.done ? window.quillmere.scriptSounds : null)).catch(() => null);
        if (state !== null) return state;
      }
      throw new Error('the program neither ended nor used up its keys');
    };
    await page.addInitScript(() => { window.quillmereKeys = 'Esc "x"'; });
    // No settings: Escape ends the program at once.
    assert.equal(await run(), 'ended');
    // The start page's switch: the child cannot end the program.
    await page.goto(server.url);
    await page.click('#for-parents summary');
    await page.selectOption('#switch-quit', 'off');
    assert.match(await run(), /bell[\s\S]*bell/);
    // The school's settings.json names the lock: its value wins.
    fs.writeFileSync(path.join(root, 'settings.json'), JSON.stringify({ quit: 'on', bright: true, colour: 'red' }));
    const messages = [];
    page.on('console', (m) => messages.push(m.text()));
    assert.equal(await run(), 'ended');
    assert.ok(messages.some((m) => /settings\.json:3: .*unknown setting 'colour'/.test(m)), messages.join('\n'));
    await page.goto(server.url);
    await page.click('#for-parents summary');
    assert.equal(await page.isDisabled('#switch-quit'), true);
    assert.equal(await page.inputValue('#switch-bright'), 'on');
  } finally {
    await browser.close();
    await server.close();
  }
});

test('the part for parents tells what of the settings is not used, as text, a few lines at most', { timeout: 120000 }, async () => {
  const { root, server } = await siteCopy('unused');
  const browser = await launchWithProfile(tempDir('profile'));
  const many = Object.fromEntries(Array.from({ length: 12 }, (_, i) => ['colour' + i, 'red']));
  // Each: settings.json (text, or none), the start page's switches as kept,
  // the address, and the lines the part for parents shows (none: hidden).
  const cases = [
    ['good settings', JSON.stringify({ quit: 'off', bright: true, paper: 'letter' }), null, '', []],
    ['no settings.json', null, null, '', []],
    ['unknown names and values, one of them markup', JSON.stringify({ quit: 'on', colour: 'red', paper: 'tabloid', '<b>size</b>': '<img src=x onerror="window.hacked=1">' }),
      JSON.stringify({ 'prints-per-minute': 'lots', quit: 'off' }), '',
      [/^settings\.json:2: .*'colour = red'.*unknown setting 'colour'$/, /^settings\.json:3: 'paper = tabloid' is not used in the browser/,
        /^settings\.json:4: '<b>size<\/b> = <img src=x onerror="window\.hacked=1">'/, /^the start page:1: 'prints-per-minute = lots' is not used/]],
    ['not JSON', '{ quit: off', null, '', [/^settings\.json is not JSON, so none of it is used: /]],
    ['a list', '["quit", "off"]', null, '', [/^settings\.json is not a list of names and values/]],
    ['a set the address names that is none of the three', null, null, '?set=9', [/^The address asks for set "9": the sets are 1, 2 and 3$/]],
    ['more than a few', JSON.stringify(many), null, '',
      [/colour0 = red/, /colour1 = red/, /colour2 = red/, /colour3 = red/, /colour4 = red/, /^\.\.\. and 7 more\.$/]],
  ];
  try {
    for (const [what, school, switches, address, want] of cases) {
      const file = path.join(root, 'settings.json');
      if (school === null) fs.rmSync(file, { force: true });
      else fs.writeFileSync(file, school);
      const page = await browser.newPage();
      await page.goto(server.url + address);
      await page.evaluate((s) => { if (s) localStorage.setItem('quillmere-switches', s); else localStorage.removeItem('quillmere-switches'); }, switches);
      await page.reload();
      await page.click('#for-parents summary');
      await page.waitForFunction(() => window.quillmereApp.settingsChecked !== undefined, null, { timeout: 30000 });
      const shown = await page.$$eval('#settings-problems li', (lis) => lis.map((li) => li.textContent));
      assert.equal(await page.isHidden('#settings-problems'), want.length === 0, what);
      assert.equal(shown.length, want.length, `${what}: ${shown.join(' | ')}`);
      want.forEach((re, i) => assert.match(shown[i], re, what));
      assert.equal(await page.evaluate(() => [window.hacked, document.querySelectorAll('#settings-problems *:not(p, ul, li)').length].join()), ',0', what);
      await page.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
});
