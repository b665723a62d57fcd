// SPDX-License-Identifier: GPL-3.0-or-later
// Live keys in the page: typed on the browser's keyboard they reach the
// program as on the desktop (the same screen as the key script gives the
// headless front end), the browser's own use of them is held off, the first
// key starts the sound, and Alt+Enter fills the screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { canvasDiffersFromPng, nativeBuilt, openLive, playHeadless, rasterNow, settle, sharedBrowser, tempDir } from './support.mjs';

const shared = sharedBrowser();

async function livePage(set) {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await openLive(page, shared.server.url, set);
  return { context, page, errors };
}

test('typed keys give the screen the same keys give a headless run', { skip: !nativeBuilt() && 'the headless build is missing', timeout: 120000 }, async () => {
  // Each step: the keys pressed in the browser and the same as a key script.
  const steps = [
    [['Enter'], 'Enter'],
    [['s', 'Enter'], '"s" Enter'],
    [['Enter'], 'Enter'],
    [['c', 'o', 'w', 'Enter'], '"cow" Enter'],
    [Array(6).fill('ArrowRight').concat(['ArrowDown', 'PageUp', 'Home', 'Enter']), 'Right*6 Down PgUp Home Enter'],
    [['w', 'Enter', 'Shift+H', 'i', 'Backspace', 'o', 'Escape'], '"w" Enter "Hi" Backspace "o" Esc'],
    [['F1'], 'F1'],
  ];
  const { context, page, errors } = await livePage(1);
  try {
    for (const [presses] of steps) {
      for (const key of presses) await page.keyboard.press(key);
      await settle(page);
    }
    const want = playHeadless(1, steps.map((s) => s[1]).join(' ') + ' Wait:1', tempDir('keys'));
    assert.ok((await rasterNow(page)).equals(want.dump), 'the video memory differs from the headless run');
    assert.equal(await canvasDiffersFromPng(page, want.png, true), 0);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("the browser's own use of the program's keys is held off", { timeout: 60000 }, async () => {
  const { context, page } = await livePage(2);
  try {
    const prevented = await page.evaluate(() => {
      const keys = [
        { key: 'F1', code: 'F1' }, { key: 'F3', code: 'F3' }, { key: 'F5', code: 'F5' }, { key: 'F10', code: 'F10' },
        { key: 'ArrowDown', code: 'ArrowDown' }, { key: 'PageDown', code: 'PageDown' }, { key: 'End', code: 'End' },
        { key: 'Backspace', code: 'Backspace' }, { key: 'Tab', code: 'Tab' }, { key: ' ', code: 'Space' },
        { key: "'", code: 'Quote' }, { key: '/', code: 'Slash' }, { key: 'f', code: 'KeyF', ctrlKey: true },
        { key: 'Home', code: 'Numpad7' },
      ];
      const result = {};
      for (const k of keys) {
        const e = new KeyboardEvent('keydown', { ...k, bubbles: true, cancelable: true });
        document.getElementById('screen').dispatchEvent(e);
        result[(k.ctrlKey ? 'Ctrl+' : '') + k.code] = e.defaultPrevented;
      }
      // Keys the program has no use for stay with the browser.
      for (const k of [{ key: 'F12', code: 'F12' }, { key: 'Shift', code: 'ShiftLeft' }]) {
        const e = new KeyboardEvent('keydown', { ...k, bubbles: true, cancelable: true });
        document.getElementById('screen').dispatchEvent(e);
        result[k.code] = e.defaultPrevented;
      }
      return result;
    });
    for (const [key, was] of Object.entries(prevented))
      assert.equal(was, !['F12', 'ShiftLeft'].includes(key), key);
    // Pressed on the keyboard, F5 and Backspace do not reload the page or
    // go back.
    await page.evaluate(() => { window.stillHere = true; });
    await page.keyboard.press('F5');
    await page.keyboard.press('Backspace');
    await settle(page);
    assert.equal(await page.evaluate(() => window.stillHere), true);
  } finally {
    await context.close();
  }
});

test('the number pad gives its digit with Num Lock on, its cursor key without, and its 5 nothing then', { timeout: 60000 }, async () => {
  const { context, page } = await livePage(1);
  try {
    // Each key: the event, Num Lock, and what the program gets: a character,
    // an extended key by its key-script name, or nothing.
    const cases = [
      [{ key: '8', code: 'Numpad8' }, true, '8'],
      [{ key: 'ArrowUp', code: 'Numpad8' }, false, 'Up'],
      [{ key: '5', code: 'Numpad5' }, true, '5'],
      [{ key: 'Clear', code: 'Numpad5' }, false, null],
      [{ key: 'Home', code: 'Numpad7' }, false, 'Home'],
      [{ key: 'Insert', code: 'Numpad0' }, false, 'Ins'],
      [{ key: 'Delete', code: 'NumpadDecimal' }, false, 'Del'],
      [{ key: '.', code: 'NumpadDecimal' }, true, '.'],
      [{ key: 'PageDown', code: 'PageDown' }, false, 'PgDn'],
      [{ key: 'F10', code: 'F10' }, false, 'F10'],
    ];
    const got = await page.evaluate((cases) => {
      const q = window.quillmere;
      const push = q.pushCodes;
      const out = [];
      try {
        for (const [event, numLock] of cases) {
          let sent = null;
          q.pushCodes = (codes) => { sent = codes; };
          q.numLock = numLock;
          document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', { ...event, bubbles: true, cancelable: true }));
          out.push(sent);
        }
      } finally {
        q.pushCodes = push;
      }
      return { out, scan: window.quillmereKeyTable.scan };
    }, cases);
    cases.forEach(([event, numLock, want], i) => {
      const codes = want === null ? null : want.length === 1 ? [want.charCodeAt(0)] : [0, got.scan[want]];
      assert.deepEqual(got.out[i], codes, `${event.code} with Num Lock ${numLock ? 'on' : 'off'}`);
    });
  } finally {
    await context.close();
  }
});

test('the first key starts the sound; a bell sounds through Web Audio', { timeout: 60000 }, async () => {
  const { context, page } = await livePage(1);
  try {
    assert.equal(await page.evaluate(() => window.quillmere.audioState()), 'none');
    // No entry starts with "x": the program rings the bell.
    await page.keyboard.press('x');
    await settle(page);
    assert.equal(await page.evaluate(() => window.quillmere.audioState()), 'running');
    assert.deepEqual(await page.evaluate(() => window.quillmere.soundLog), ['tone 880 150']);
    assert.equal(await page.evaluate(() => window.quillmere.played), 1, 'the first bell is heard');
  } finally {
    await context.close();
  }
});

test('Alt+Enter fills the screen by the scale rule', { timeout: 60000 }, async () => {
  const { context, page } = await livePage(3);
  try {
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 10000 });
    const [box, rule] = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      resolve([[r.width * devicePixelRatio, r.height * devicePixelRatio],
        window.quillmere.placePicture(innerWidth * devicePixelRatio, innerHeight * devicePixelRatio)]);
    })));
    // Full screen, with no line under it.
    assert.deepEqual(box, rule);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 10000 });
    // The toggle itself is no key for the program.
    assert.equal(await page.evaluate(() => window.quillmere.pending()), 0);
  } finally {
    await context.close();
  }
});

test('quitting the program leads back to the start page', { timeout: 60000 }, async () => {
  const { context, page } = await livePage(2);
  try {
    await page.keyboard.press('q');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#start:not([hidden])');
    assert.equal(new URL(page.url()).searchParams.get('set'), null);
    assert.match(await page.textContent('#ended'), /The program has ended\./);
  } finally {
    await context.close();
  }
});
