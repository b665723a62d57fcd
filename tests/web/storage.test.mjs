// SPDX-License-Identifier: GPL-3.0-or-later
// Drives A: to D: are kept in the browser: a picture saved is in IndexedDB
// by the time the program says so, loads again after a reload and after the
// browser is closed at once and started again, and its file has the bytes
// the headless front end writes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { launchWithProfile, nativeBuilt, openLive, playHeadless, playInPage, serve, settle, tempDir } from './support.mjs';

const compose =
  'Enter "s" Enter ' +
  'Enter "cow" Enter Right*6 Down*3 Enter ' +
  '"d" Enter "barn" Enter Left*8 "-"*10 Enter ' +
  '"w" Enter "Two cows" Esc ' +
  'F1 ';
const save = '"s" Enter "a" Enter "farm" Enter Space ';
const load = 'Enter "l" Enter "a" Enter Wait:1';

async function listing(page, drive) {
  return page.evaluate((d) => window.Module.FS.readdir('/drives/' + d).filter((n) => n !== '.' && n !== '..').sort(), drive);
}

async function fileInPage(page, name) {
  return page.evaluate((n) => {
    try { return Array.from(window.Module.FS.readFile(n)); } catch (e) { return null; }
  }, name);
}

test('a saved picture survives a reload and a browser restart', { skip: !nativeBuilt() && 'the headless build is missing', timeout: 180000 }, async () => {
  const server = await serve();
  const profile = tempDir('profile');
  const dir = tempDir('storage');
  const composed = playHeadless(1, compose + 'Wait:1', dir);
  playHeadless(1, compose + save + 'Wait:1', dir);
  const headlessFile = fs.readFileSync(path.join(dir, 'farm.fmp'));
  try {
    let browser = await launchWithProfile(profile);
    let page = await browser.newPage();
    const saved = await playInPage(page, server.url, 1, compose + save + 'Wait:1');
    assert.ok(saved.dump.equals(composed.dump));
    assert.deepEqual(Buffer.from(await fileInPage(page, '/drives/A/farm.fmp')), headlessFile);

    // The page reloaded: the picture comes back from IndexedDB, and no
    // temporary file was kept there.
    await page.close();
    page = await browser.newPage();
    const reloaded = await playInPage(page, server.url, 1, load);
    assert.ok(reloaded.dump.equals(composed.dump), 'the picture loaded after a reload differs');
    assert.deepEqual(await listing(page, 'A'), ['farm.fmp']);

    // Saved and the browser closed at once: nothing is lost.
    await page.close();
    page = await browser.newPage();
    await playInPage(page, server.url, 1, compose + '"s" Enter "b" Enter "second" Enter Space Wait:1');
    await browser.close();
    browser = await launchWithProfile(profile);
    page = await browser.newPage();
    const restarted = await playInPage(page, server.url, 1, 'Enter "l" Enter "b" Enter Wait:1');
    assert.ok(restarted.dump.equals(composed.dump), 'the picture loaded after a restart differs');
    assert.deepEqual(Buffer.from(await fileInPage(page, '/drives/B/second.fmp')), headlessFile);
    await browser.close();
  } finally {
    await server.close();
  }
});

test('two pages of the program open at once keep both their saves', { timeout: 90000 }, async () => {
  const server = await serve();
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    // The second page is open before the first saves.
    const second = await browser.newPage();
    await openLive(second, server.url, 1);
    const first = await browser.newPage();
    await playInPage(first, server.url, 1, 'Enter "s" Enter Enter "cow" Enter Enter "s" Enter "a" Enter "cow" Enter Space Wait:1');
    await second.bringToFront();
    for (const key of ['Enter', 's', 'Enter', 'Enter', 'p', 'i', 'g', 'Enter', 'Enter', 's', 'Enter', 'a', 'Enter', 'p', 'i', 'g', 'Enter', ' '])
      await second.keyboard.press(key);
    await settle(second);
    // The first page's save reached the second, which kept it. (The second
    // page's own recovery file, removed once the pig was saved, may still
    // be listed there until the page next reads the drives: a change read
    // from another page can land after it. The storage no longer holds it:
    // the third page's listing below.)
    assert.deepEqual((await listing(second, 'A')).filter((n) => !/^kept\d{4}\./.test(n)), ['cow.fmp', 'pig.fmp']);
    const third = await browser.newPage();
    await playInPage(third, server.url, 1, 'Wait:1');
    assert.deepEqual(await listing(third, 'A'), ['cow.fmp', 'pig.fmp']);
    for (const d of ['B', 'C', 'D']) assert.deepEqual(await listing(third, d), []);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('damaged or strange records in the storage never stop the program', { timeout: 60000 }, async () => {
  const server = await serve();
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('quillmere', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('files');
      open.onsuccess = () => {
        const tx = open.result.transaction('files', 'readwrite');
        const store = tx.objectStore('files');
        store.put(new Uint8Array([70, 97, 114, 109, 1, 2, 3]), '/drives/A/broken.fmp');  // "Farm" and then too short
        store.put(new Uint8Array(100000).fill(255), '/drives/A/huge.fmp');
        store.put(new Uint8Array([1]), '/drives/A/..');
        store.put(new Uint8Array([1]), '/drives/E/far.fmp');
        store.put(new Uint8Array([1]), '/etc/passwd');
        store.put('not bytes', '/drives/A/text.fmp');
        store.put(new Uint8Array([1]), 42);
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
      open.onerror = () => reject(open.error);
    }));
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    // Load each listed picture in turn: each is refused, the program goes on.
    await playInPage(page, server.url, 1, 'Enter "l" Enter "a" Enter Space Enter "l" Enter "a" Enter Right Enter Space Wait:1');
    assert.deepEqual(errors, []);
    assert.deepEqual(await listing(page, 'A'), ['broken.fmp', 'huge.fmp']);
    assert.equal(await page.evaluate(() => window.Module.FS.analyzePath('/etc/passwd').exists), false);
  } finally {
    await browser.close();
    await server.close();
  }
});

// A Farm picture of cows (kind 7) in a row at depth 20, and its caption.
function farmPicture(background, cows, caption) {
  const words = [background, cows];
  for (let i = 0; i < cows; ++i) words.push(7, 80 + 60 * i, 80, 20, 0);
  words.push(caption.length);
  const bytes = [...'Farm'].map((c) => c.charCodeAt(0));
  for (const w of words) bytes.push(w & 0xff, (w >> 8) & 0xff);
  for (const c of caption) bytes.push(c.charCodeAt(0));
  bytes.push(0);
  return bytes;
}

async function seed(page, files) {
  await page.evaluate((list) => new Promise((resolve, reject) => {
    const open = indexedDB.open('quillmere', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      for (const [name, bytes] of list) tx.objectStore('files').put(new Uint8Array(bytes), name);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
    open.onerror = () => reject(open.error);
  }), files);
}

test('a book made and saved loads again after a reload, and its pages can be viewed', { timeout: 90000 }, async () => {
  const server = await serve();
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    let page = await browser.newPage();
    await page.goto(server.url);
    await seed(page, [['/drives/A/one.fmp', farmPicture(1, 1, 'One cow')], ['/drives/A/two.fmp', farmPicture(0, 2, 'Two cows')],
      ['/drives/A/three.fmp', farmPicture(1, 3, '')]]);
    // Every picture added, a title and an author, saved on drive A: as "farm".
    const make = 'Space Enter "s" Enter "a" "e" Enter "a" Enter Enter Right Enter Left Down Enter Esc ' +
      '"t" Enter "My Farm" Enter "Ann" Enter Esc "s" Enter "a" Enter Enter "farm" Enter Space ';
    const made = await playInPage(page, server.url, 1, make + 'Wait:1');
    await page.close();
    page = await browser.newPage();
    const load = 'Space Enter Enter "a" Enter ';
    const loaded = await playInPage(page, server.url, 1, load + 'Wait:1');
    assert.ok(loaded.dump.equals(made.dump), 'the book loaded after a reload differs');
    const book = await fileInPage(page, '/drives/A/farm.fmb');
    assert.equal(book[0] | (book[1] << 8), 7);  // the title's length, then "My Farm"
    await page.close();
    page = await browser.newPage();
    const viewed = await playInPage(page, server.url, 1, load + '"v" Enter Space Space Space Space Wait:1');
    assert.ok(viewed.dump.equals(loaded.dump), 'viewing does not come back to the book screen');
  } finally {
    await browser.close();
    await server.close();
  }
});
