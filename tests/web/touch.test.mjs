// SPDX-License-Identifier: GPL-3.0-or-later
// A tablet without a keyboard: the on-screen keys and taps on the screen
// make and save a picture that is the headless run's for the same keys; the
// screen and the keys fit the window without scrolling at the common
// tablet, laptop and phone sizes; the keys give way to a real keyboard and
// come back with the parent's button, in the layout last chosen.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { nativeBuilt, openLive, playHeadless, rasterNow, settle, sharedBrowser, tempDir } from './support.mjs';

const shared = sharedBrowser();

async function tablet(width, height, query = '') {
  const context = await shared.browser.newContext({ viewport: { width, height }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${shared.server.url}?set=1${query}`);
  await page.waitForFunction(() => window.quillmere && window.quillmere.frames > 0 && window.Module.calledRun, null, { timeout: 30000 });
  await settle(page);
  return { context, page, errors };
}

// A finger on a point of the 320 x 200 screen, through the canvas's size.
async function tapScreen(page, x, y, { settled = true } = {}) {
  const r = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  await page.touchscreen.tap(r.left + ((x + 0.5) * r.width) / 320, r.top + ((y + 0.5) * r.height) / 200);
  if (settled) await settle(page);
}

// On-screen keys in turn; the screen settles after each, or (with a caption
// being written, whose cursor never stops blinking) after the last.
async function tapKeys(page, keys, { settleEach = true } = {}) {
  for (const key of keys) {
    await page.locator(`#keyboard .key[data-key="${key}"]`).tap();
    if (settleEach) await settle(page);
  }
  if (!settleEach) await settle(page);
}

test('a picture made and saved by touch alone is the one the keys make', { skip: !nativeBuilt() && 'the headless build is missing', timeout: 180000 }, async () => {
  const { context, page, errors } = await tablet(1024, 768);
  try {
    assert.equal(await page.isVisible('#keyboard'), true, 'the keys are shown on a touch device');
    await tapScreen(page, 20, 164);  // "Picture"
    await tapScreen(page, 60, 179);  // "Start a new picture"
    await tapScreen(page, 20, 164);  // "draw"
    await tapKeys(page, ['c', 'o', 'w', 'Enter']);
    await tapScreen(page, 120, 70);  // Zibo there
    await tapKeys(page, ['-', '-']);
    await tapScreen(page, 121, 71);  // on Zibo: dropped
    await tapScreen(page, 20, 164);  // "draw"
    await tapScreen(page, 262, 170);  // "boy" in the name list
    await tapKeys(page, ['Right', 'Right', 'Enter']);
    await tapScreen(page, 160, 164, { settled: false });  // "write"
    await tapKeys(page, ['h', 'i', '!', 'Esc'], { settleEach: false });
    await tapScreen(page, 35, 179);  // "save"
    await tapScreen(page, 145, 194);  // the A of "Which drive is it in - A, B, C, or D?"
    await tapScreen(page, 50, 194);  // RETURN
    await tapKeys(page, ['p', 'i', 'c', 'Enter']);
    await tapScreen(page, 60, 194);  // "(Press any key to continue)"

    const dir = tempDir('touch');
    const want = playHeadless(1, 'Enter "s" Enter Enter "cow" Enter Left*10 Up*5 "--" Enter Enter "boy" Enter Right Right Enter'
      + ' "w" Enter "hi!" Esc "s" Enter "a" Enter "pic" Enter Enter Wait:1', dir);
    assert.ok((await rasterNow(page)).equals(want.dump), 'the screen differs from the headless run');
    const saved = fs.readdirSync(dir).filter((f) => f.endsWith('.fmp'));
    assert.equal(saved.length, 1);
    const inPage = await page.evaluate((name) => Array.from(window.Module.FS.readFile('/drives/A/' + name)), saved[0]);
    assert.ok(Buffer.from(inPage).equals(fs.readFileSync(path.join(dir, saved[0]))), 'the saved picture differs');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the screen and the keys fit without scrolling, every key a finger wide', { timeout: 120000 }, async () => {
  for (const [width, height] of [[1024, 768], [1366, 768], [768, 1024], [390, 844]]) {
    const { context, page, errors } = await tablet(width, height);
    try {
      const got = await page.evaluate(() => {
        const box = (el) => el.getBoundingClientRect().toJSON();
        const doc = document.scrollingElement;
        return {
          scroll: [doc.scrollWidth, doc.scrollHeight],
          screen: box(document.getElementById('screen')),
          keys: [...document.querySelectorAll('#keyboard .key')].map((k) => ({ key: k.dataset.key, ...box(k) })),
          hint: getComputedStyle(document.getElementById('hint')).display,
        };
      });
      const at = `${width}x${height}`;
      assert.deepEqual(got.scroll, [width, height], `${at}: the page scrolls`);
      assert.equal(got.hint, 'none', `${at}: no word of Alt+Enter on a touch device`);
      assert.ok(got.screen.width >= 320 && got.screen.left >= 0 && got.screen.right <= width && got.screen.bottom <= height, at);
      // Every key the program reads, and no other.
      assert.deepEqual(got.keys.map((k) => k.key).sort(), [...'abcdefghijklmnopqrstuvwxyz', '.', ',', '?', '!', "'", '+', '-',
        'Back', 'Esc', 'F1', 'PgUp', 'PgDn', 'Up', 'Down', 'Left', 'Right', 'Space', 'Enter'].sort(), at);
      for (const k of got.keys) {
        assert.ok(k.width >= 48 && k.height >= 48, `${at}: ${k.key} is ${k.width} x ${k.height}`);
        assert.ok(k.left >= 0 && k.top >= 0 && k.right <= width && k.bottom <= height, `${at}: ${k.key} is off the page`);
        const s = got.screen;
        assert.ok(k.right <= s.left || k.left >= s.right || k.bottom <= s.top || k.top >= s.bottom, `${at}: ${k.key} covers the screen`);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});

test('the keys give way to a real keyboard, come back with the button and keep their layout', { timeout: 120000 }, async () => {
  const { context, page } = await tablet(1024, 768);
  try {
    assert.equal(await page.getAttribute('#keyboard', 'data-layout'), 'abc');
    await page.keyboard.press('Space');
    await settle(page);
    assert.equal(await page.isHidden('#keyboard'), true, 'a physical key hides the keys');
    await page.tap('#keyboard-button');
    assert.equal(await page.isVisible('#keyboard'), true);
    await page.tap('#keyboard-layout');
    assert.equal(await page.getAttribute('#keyboard', 'data-layout'), 'qwerty');
    // A key held repeats as a real key does; a letter held does not.
    const sent = await page.evaluate(async () => {
      const q = window.quillmere;
      const counts = {};
      const push = q.pushCodes.bind(q);
      let n = 0;
      q.pushCodes = (codes) => { n += 1; push(codes); };
      for (const key of ['Right', 'a']) {
        n = 0;
        const el = document.querySelector(`#keyboard .key[data-key="${key}"]`);
        el.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, cancelable: true, pointerType: 'touch' }));
        await new Promise((r) => setTimeout(r, 1000));
        window.dispatchEvent(new PointerEvent('pointerup', { pointerType: 'touch' }));
        counts[key] = n;
      }
      q.pushCodes = push;
      return counts;
    });
    assert.ok(sent.Right >= 3 && sent.Right <= 8, `Right held a second sent ${sent.Right} times`);
    assert.equal(sent.a, 1);
    await page.reload();
    await page.waitForFunction(() => window.quillmere && window.quillmere.frames > 0);
    assert.equal(await page.getAttribute('#keyboard', 'data-layout'), 'qwerty', 'the layout is remembered');
    assert.equal(await page.isVisible('#keyboard'), true);
  } finally {
    await context.close();
  }
  // Asked for by name, or not at all; without touch the keys wait for the
  // button.
  // A name that is no layout (one every object has, too) is none asked for.
  for (const [query, touch, shown] of [['&keyboard=off', true, false], ['&keyboard=abc', false, true], ['', false, false],
    ['&keyboard=constructor', false, false], ['&keyboard=toString', true, true]]) {
    const context2 = await shared.browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: touch, isMobile: touch });
    try {
      const page2 = await context2.newPage();
      const errors = [];
      page2.on('pageerror', (e) => errors.push(String(e)));
      await openLive(page2, shared.server.url, '1' + query);
      assert.equal(await page2.isVisible('#keyboard'), shown, query || 'a desktop browser');
      assert.equal(await page2.isVisible('#keyboard-button'), true);
      if (shown) assert.equal(await page2.getAttribute('#keyboard', 'data-layout'), 'abc', query);
      assert.deepEqual(errors, [], query);
    } finally {
      await context2.close();
    }
  }
});

test('the start page is chosen by touch on a phone', { timeout: 60000 }, async () => {
  const context = await shared.browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  try {
    const page = await context.newPage();
    await page.goto(shared.server.url);
    const boxes = await page.$$eval('.choice', (links) => links.map((a) => a.getBoundingClientRect().toJSON()));
    for (const b of boxes) assert.ok(b.left >= 0 && b.right <= 390 && b.bottom <= 844 && b.height >= 48, JSON.stringify(b));
    await page.tap('.choice.safari');
    await page.waitForURL(/\?set=2$/);
    await page.waitForFunction(() => window.quillmere && window.quillmere.frames > 0);
  } finally {
    await context.close();
  }
});
