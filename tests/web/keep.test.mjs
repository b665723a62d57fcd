// SPDX-License-Identifier: GPL-3.0-or-later
// The page keeps the child's work and fills the screen: a tab hidden or
// closed with an unsaved picture keeps it in a recovery file that the file
// chooser lists after a reload; the screen follows the desktop's scale rule
// at the common screen sizes, each CGA pixel a solid block; "How to play"
// is one click away and keeps the keys from the program while it is open.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { launchWithProfile, nativeBuilt, openLive, playHeadless, playInPage, serve, settle, sharedBrowser, tempDir } from './support.mjs';

const draw = 'Enter "s" Enter Enter "cow" Enter Enter ';
// A run that starts with a recovery file on its drive says so first: Space
// takes the notice away.
const load = 'Space Enter "l" Enter "a" Enter Enter Wait:1';
const skip = !nativeBuilt() && 'the headless build is missing';

async function fileInPage(page, name) {
  return page.evaluate((n) => {
    try { return Array.from(window.Module.FS.readFile(n)); } catch (e) { return null; }
  }, name);
}

async function hide(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { get: () => 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

for (const way of ['hidden', 'closed']) {
  test(`a tab ${way} with an unsaved picture keeps it, and the chooser lists it after a reload`, { skip, timeout: 120000 }, async () => {
    const server = await serve();
    const dir = tempDir('keep-' + way);
    playHeadless(1, draw + 'Term', dir);
    const kept = fs.readFileSync(path.join(dir, 'kept0001.fmp'));
    const reopened = playHeadless(1, load, dir);
    const profile = tempDir('profile');
    let browser = await launchWithProfile(profile);
    try {
      let page = await browser.newPage();
      await playInPage(page, server.url, 1, draw);
      await settle(page);
      if (way === 'hidden') {
        await hide(page);
        await page.waitForFunction(() => { try { return window.Module.FS.stat('/drives/A/kept0001.fmp') != null; } catch (e) { return false; } },
          null, { timeout: 20000 });
        assert.deepEqual(Buffer.from(await fileInPage(page, '/drives/A/kept0001.fmp')), kept);
        // The run goes on: the editor's menu takes keys as before.
        await settle(page);
        assert.equal(await page.evaluate(() => window.quillmere.ended), undefined);
      }
      await page.close({ runBeforeUnload: true });
      await browser.close();
      browser = await launchWithProfile(profile);
      page = await browser.newPage();
      const loaded = await playInPage(page, server.url, 1, load);
      assert.deepEqual(Buffer.from(await fileInPage(page, '/drives/A/kept0001.fmp') || []), kept);
      assert.ok(loaded.dump.equals(reopened.dump), 'the recovered picture does not load as the headless run loads it');
    } finally {
      await browser.close();
      await server.close();
    }
  });
}

// Two tabs of one profile, each with an unsaved picture, hidden at once:
// each keeps its own recovery file, whole. A tab may not have heard of the
// other's file yet (the message between tabs cut off in the first rounds,
// and missed by a tab the browser put to sleep), so the storage itself
// gives each name once; the later rounds race as tabs do.
test('two tabs hidden at once keep two recovery files, each whole', { skip, timeout: 240000 }, async () => {
  const animals = ['cow', 'goat'];
  const want = animals.map((animal) => {
    const dir = tempDir('keep-' + animal);
    playHeadless(1, `Enter "s" Enter Enter "${animal}" Enter Enter Term`, dir);
    return fs.readFileSync(path.join(dir, 'kept0001.fmp'));
  });
  assert.notDeepEqual(want[0], want[1]);
  const server = await serve();
  const rounds = [false, false, true, true, true, true, true, true];
  const stop = Date.now() + 150000;
  try {
    for (const [round, heard] of rounds.entries()) {
      if (round > 2 && Date.now() > stop) break;
      const browser = await launchWithProfile(tempDir('profile'));
      try {
        const pages = await Promise.all(animals.map(() => browser.newPage()));
        const kept = pages.map((page) => new Promise((resolve) => {
          page.on('console', (m) => { if (/the unsaved picture is kept as/.test(m.text())) resolve(m.text()); });
        }));
        if (!heard) for (const page of pages) await page.addInitScript(() => { window.BroadcastChannel = undefined; });
        await Promise.all(pages.map((page, i) =>
          playInPage(page, server.url, 1, `Enter "s" Enter Enter "${animals[i]}" Enter Enter `).then(() => settle(page))));
        await Promise.all(pages.map(hide));
        let timer;
        const said = await Promise.race([Promise.all(kept),
          new Promise((resolve) => { timer = setTimeout(() => resolve(null), 30000); })]);
        clearTimeout(timer);
        assert.ok(said, `round ${round}: a tab did not say it kept its picture`);
        const stored = await pages[0].evaluate(() => new Promise((resolve, reject) => {
          const open = indexedDB.open('quillmere', 1);
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const out = [];
            const cursor = open.result.transaction('files').objectStore('files').openCursor();
            cursor.onsuccess = () => {
              const c = cursor.result;
              if (!c) { open.result.close(); resolve(out); return; }
              if (/\/kept\d+\.fmp$/.test(c.key)) out.push([c.key, Array.from(c.value)]);
              c.continue();
            };
          };
        }));
        const names = stored.map(([name]) => name).sort();
        assert.deepEqual(names, ['/drives/A/kept0001.fmp', '/drives/A/kept0002.fmp'], `round ${round} (${said.join('; ')})`);
        const pictures = stored.map(([, bytes]) => Buffer.from(bytes));
        for (const [i, animal] of animals.entries())
          assert.equal(pictures.filter((b) => b.equals(want[i])).length, 1, `round ${round}: the ${animal} is not kept whole once`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.close();
  }
});

const shared = sharedBrowser();

// The common screens: the picture takes the limiting side at 4:3, less the
// hint's line under it.
const SIZES = [[800, 600], [1024, 768], [1280, 720], [1280, 800], [1366, 768], [1920, 1080], [2560, 1440], [3840, 2160]];

test('the screen follows the scale rule at every common size, crisp', { timeout: 120000 }, async () => {
  const page = await shared.browser.newPage({ viewport: { width: 800, height: 600 } });
  await openLive(page, shared.server.url, 1);
  // The rule itself, as the desktop's: the 4:3 shape, the whole limiting side.
  for (const [w, h] of SIZES) {
    const [pw, ph] = await page.evaluate(([a, b]) => window.quillmere.placePicture(a, b), [w, h]);
    const limit = Math.min(w / 4, h / 3);
    assert.ok(Math.min(pw / 4, ph / 3) >= 0.99 * limit, `${w}x${h}: ${pw}x${ph}`);
    assert.ok(pw <= w && ph <= h && Math.abs(pw * 3 / 4 - ph) <= 1, `${w}x${h}: ${pw}x${ph}`);
  }
  // The canvas as laid out in windows of those sizes.
  for (const [w, h] of SIZES) {
    await page.setViewportSize({ width: w, height: h });
    await page.evaluate(() => window.quillmere.fit());
    // The picture panel places itself again on the resize, a frame or two
    // after it: the canvas is measured once that is done.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const box = await page.evaluate(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.width, r.height]; });
    assert.ok(Math.min(box[0] / 4, box[1] / 3) >= 0.95 * Math.min(w / 4, h / 3), `${w}x${h}: the canvas is ${box}`);
    assert.ok(Math.abs(box[0] * 3 / 4 - box[1]) <= 1, `${w}x${h}: the canvas is ${box}`);
  }
  await page.close();
});

test('two screenshots show every CGA pixel as a solid block of its headless colour', { skip, timeout: 120000 }, async () => {
  const dir = tempDir('shots');
  const headless = playHeadless(1, draw, dir);
  for (const [w, h] of [[1366, 768], [800, 600]]) {
    const page = await shared.browser.newPage({ viewport: { width: w, height: h } });
    await playInPage(page, shared.server.url, 1, draw);
    await settle(page);
    // The parent's buttons float over the corner; the picture is under them.
    await page.evaluate(() => { document.getElementById('parent-bar').style.visibility = 'hidden'; });
    const canvas = page.locator('#screen');
    const shot = await canvas.screenshot();
    const wrong = await page.evaluate(async ([shotB64, pngB64]) => {
      const decode = async (b64) => {
        const image = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], { type: 'image/png' }));
        const c = new OffscreenCanvas(image.width, image.height).getContext('2d');
        c.drawImage(image, 0, 0);
        return c.getImageData(0, 0, image.width, image.height);
      };
      const s = await decode(shotB64), want = await decode(pngB64);
      let bad = 0;
      // Each CGA pixel's block, all but its outermost row and column (where
      // a block may share a device pixel with its neighbour), is its colour.
      for (let y = 0; y < 200; ++y)
        for (let x = 0; x < 320; ++x) {
          const x0 = Math.ceil((x * s.width) / 320), x1 = Math.floor(((x + 1) * s.width) / 320) - 1;
          const y0 = Math.ceil((y * s.height) / 200), y1 = Math.floor(((y + 1) * s.height) / 200) - 1;
          const k = (y * 320 + x) * 4;
          for (let yy = y0; yy <= y1; ++yy)
            for (let xx = x0; xx <= x1; ++xx) {
              const i = (yy * s.width + xx) * 4;
              if (s.data[i] !== want.data[k] || s.data[i + 1] !== want.data[k + 1] || s.data[i + 2] !== want.data[k + 2]) { ++bad; yy = y1 + 1; break; }
            }
        }
      return bad;
    }, [shot.toString('base64'), headless.png.toString('base64')]);
    assert.equal(wrong, 0, `${w}x${h}: ${wrong} CGA pixels are not solid blocks of their colour`);
    await page.close();
  }
});

test('"How to play" opens from the parent bar, names the objects and keeps keys from the program', { timeout: 60000 }, async () => {
  const page = await shared.browser.newPage({ viewport: { width: 1366, height: 768 } });
  await openLive(page, shared.server.url, 2);
  const before = await page.evaluate(() => Array.from(window.quillmere.raster()));
  await page.click('#parent-bar #help-button');
  const panel = page.locator('#help');
  assert.equal(await panel.isVisible(), true);
  const text = await panel.innerText();
  for (const words of ['Space moves the highlight', 'giraffe', 'zebra', 'KEPT0001']) assert.ok(text.includes(words), words);
  // Keys typed while it is open are not the program's.
  await page.keyboard.press('Space');
  await page.keyboard.press('b');
  await settle(page);
  assert.deepEqual(await page.evaluate(() => Array.from(window.quillmere.raster())), before);
  await page.keyboard.press('Escape');
  assert.equal(await panel.isVisible(), false);
  // Closed again, the keys are the program's: Space moves the highlight.
  await page.keyboard.press('Space');
  await settle(page);
  assert.notDeepEqual(await page.evaluate(() => Array.from(window.quillmere.raster())), before);
  await page.close();
});
