// SPDX-License-Identifier: GPL-3.0-or-later
// The picture panel in the page: the tiles the program hands over, drawn
// as buttons of at least 48 CSS pixels beside or below the screen and the
// keys without scrolling at the common tablet, laptop and phone sizes; a
// tap picks its tile through the program's own path, a long press or a
// mouse resting on a tile says its name without choosing.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { nativeBuilt, openLive, playHeadless, rasterNow, settle, sharedBrowser, tempDir } from './support.mjs';

const shared = sharedBrowser();

const COLOURS = [0x0000aa, 0x55ff55, 0xff5555, 0xffff55];
// A panel as the program hands it over (web_platform.cpp): the mode (2:
// auto), the question, the colours, the count, then each tile's picture
// size, its offset and its marks (1: highlighted); the names one a line.
// Tile k's picture is (6 + k) x 4 pixels of the value k % 4 (0 shows the
// background).
function panelOf(count, question) {
  const numbers = [2, question, ...COLOURS, count];
  const bytes = [];
  let names = '';
  for (let k = 0; k < count; ++k) {
    numbers.push(6 + k, 4, bytes.length, k === 1 ? 1 : 0);
    for (let i = 0; i < (6 + k) * 4; ++i) bytes.push(k % 4);
    names += `tile${k}\n`;
  }
  return { numbers, bytes, names };
}

async function open(width, height, touch) {
  const context = await shared.browser.newContext({ viewport: { width, height }, hasTouch: touch, isMobile: touch });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await openLive(page, shared.server.url, 1);
  return { context, page, errors };
}

// Hands the page a panel, and records what it sends the program and says.
async function showPanel(page, count, question) {
  await page.evaluate(({ numbers, bytes, names }) => {
    const q = window.quillmere;
    window.sent = [];
    window.said = [];
    const push = q.pushCodes;
    q.pushCodes = function (codes) { window.sent.push(...codes); return push.call(this, codes); };
    q.say = (text) => window.said.push(text);
    q.panel(new Int32Array(numbers), new Uint8Array(bytes), names);
  }, panelOf(count, question));
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

test('the tiles fit beside or below the screen and the keys without scrolling, each a finger wide', { timeout: 120000 }, async () => {
  for (const [width, height] of [[1024, 768], [1366, 768], [768, 1024], [390, 844]]) {
    for (const count of [28, 9, 2]) {
      const { context, page, errors } = await open(width, height, true);
      try {
        await showPanel(page, count, count === 28 ? 1 : 2);
        const got = await page.evaluate(() => {
          const box = (el) => el.getBoundingClientRect().toJSON();
          const doc = document.scrollingElement;
          return {
            scroll: [doc.scrollWidth, doc.scrollHeight],
            screen: box(document.getElementById('screen')),
            keys: [...document.querySelectorAll('#keyboard .key')].map(box),
            tiles: [...document.querySelectorAll('#panel .tile')].map((t) => ({ label: t.getAttribute('aria-label'), ...box(t) })),
          };
        });
        const at = `${width}x${height}, ${count} tiles`;
        const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
        assert.deepEqual(got.scroll, [width, height], `${at}: the page scrolls`);
        assert.ok(got.screen.width >= 320, `${at}: the screen is ${got.screen.width} wide`);
        assert.deepEqual(got.tiles.map((t) => t.label), Array.from({ length: count }, (_, k) => `tile${k}`), at);
        got.tiles.forEach((t, k) => {
          assert.ok(t.width >= 48 && t.height >= 48, `${at}: tile ${k} is ${t.width} x ${t.height}`);
          assert.ok(t.left >= 0 && t.top >= 0 && t.right <= width && t.bottom <= height, `${at}: tile ${k} is off the page`);
          assert.ok(apart(t, got.screen), `${at}: tile ${k} covers the screen`);
          for (const key of got.keys) assert.ok(apart(t, key), `${at}: tile ${k} covers a key`);
          for (const other of got.tiles.slice(0, k)) assert.ok(apart(t, other), `${at}: tile ${k} covers another`);
        });
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    }
  }
});

// Beside the screen, beside the panel or below them, the keys keep their
// rows whole in every layout (a row never runs onto a second line), in the
// arrangement that leaves the screen largest; a layout whose rows do not
// fit the window gives way to ABC there, and comes back where it fits.
test('the keys keep their rows whole with the panel, a layout too wide for the window giving way to ABC', { timeout: 120000 }, async () => {
  const cases = [
    // locale, width, height, the layout asked for, the layout shown
    ['en-US', 768, 1024, 'qwerty', 'qwerty'],
    ['en-US', 1024, 768, 'qwerty', 'qwerty'],
    ['en-US', 1024, 768, 'abc', 'abc'],
    ['pl-PL', 768, 1024, 'qwerty', 'qwerty'],
    ['uk-UA', 1366, 768, 'qwerty', 'qwerty'],
    ['uk-UA', 390, 844, 'qwerty', 'abc'],  // twelve keys a row are wider than a phone
    ['en-US', 390, 844, 'abc', 'abc'],
  ];
  for (const [locale, width, height, asked, shown] of cases) {
    const at = `${locale} ${width}x${height} ${asked}`;
    const context = await shared.browser.newContext({ locale, viewport: { width, height }, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    try {
      await openLive(page, shared.server.url, `1&keyboard=${asked}`);
      await showPanel(page, 28, 1);
      const got = await page.evaluate(() => {
        const doc = document.scrollingElement;
        return {
          layout: document.getElementById('keyboard').dataset.layout,
          scroll: [doc.scrollWidth, doc.scrollHeight],
          screen: document.getElementById('screen').getBoundingClientRect().width,
          rows: [...document.querySelectorAll('#keyboard .keys')].map((row) =>
            [...row.children].map((key) => key.getBoundingClientRect().toJSON())),
        };
      });
      assert.equal(got.layout, shown, at);
      assert.deepEqual(got.scroll, [width, height], `${at}: the page scrolls`);
      assert.ok(got.screen >= 320, `${at}: the screen is ${got.screen} wide`);
      got.rows.forEach((row, r) => {
        assert.ok(row.every((key) => key.top === row[0].top), `${at}: row ${r} runs onto a second line`);
        for (const key of row) {
          assert.ok(key.width >= 48 && key.height >= 48, `${at}: a key of row ${r} is ${key.width} x ${key.height}`);
          assert.ok(key.left >= 0 && key.right <= width && key.bottom <= height, `${at}: a key of row ${r} is off the page`);
        }
      });
      assert.deepEqual(errors, [], at);
      // Turned, the phone has room for the layout asked for.
      if (shown !== asked) {
        await page.setViewportSize({ width: 1024, height: 768 });
        await page.waitForFunction((l) => document.getElementById('keyboard').dataset.layout === l, asked);
      }
    } finally {
      await context.close();
    }
  }
});

test("a tile shows its picture in the screen's colours, whole pixels, and the highlighted row marked", { timeout: 60000 }, async () => {
  const { context, page } = await open(1366, 768, false);
  try {
    await showPanel(page, 4, 2);
    const got = await page.evaluate(() => [...document.querySelectorAll('#panel .tile')].map((t) => {
      const canvas = t.querySelector('canvas');
      const pixel = canvas.getContext('2d').getImageData(0, 0, 1, 1).data;
      return {
        background: getComputedStyle(t).backgroundColor,
        border: getComputedStyle(t).borderTopColor,
        highlighted: t.classList.contains('highlighted'),
        name: t.querySelector('.name')?.textContent,
        pixel: [...pixel],
        scale: canvas.getBoundingClientRect().width / canvas.width,
      };
    }));
    assert.equal(got.length, 4);
    got.forEach((t, k) => {
      assert.equal(t.background, 'rgb(0, 0, 170)', `tile ${k} stands on the screen's background`);
      assert.equal(t.name, `tile${k}`, "a word's tile shows its word");
      assert.equal(t.highlighted, k === 1);
      assert.ok(Number.isInteger(t.scale) && t.scale >= 1, `tile ${k} scales by ${t.scale}`);
      // Value 0 lets the background show; 1 to 3 are the screen's colours.
      const want = k % 4 === 0 ? [0, 0, 0, 0] : [(COLOURS[k % 4] >> 16) & 255, (COLOURS[k % 4] >> 8) & 255, COLOURS[k % 4] & 255, 255];
      assert.deepEqual(t.pixel, want, `tile ${k}'s picture`);
    });
    assert.notEqual(got[1].border, got[0].border, 'the highlighted row is marked');
  } finally {
    await context.close();
  }
});

test('a tap picks its tile; a long press or a resting mouse says its name without choosing', { timeout: 60000 }, async () => {
  const { context, page } = await open(1024, 768, true);
  try {
    await showPanel(page, 28, 1);
    const [base, tapBase] = await page.evaluate(() => [window.quillmereKeyTable.pickCodeBase, window.quillmereKeyTable.tapCodeBase]);
    assert.ok(base >= tapBase + 320 * 200, 'a pick is above every tap');
    await page.locator('#panel .tile[data-tile="5"]').tap();
    await settle(page);
    assert.deepEqual(await page.evaluate(() => [window.sent, window.said]), [[base + 5], []], 'a tap picks at once');
    // A finger held on tile 7.
    await page.evaluate(() => { window.sent = []; window.said = []; });
    const tile = page.locator('#panel .tile[data-tile="7"]');
    await tile.dispatchEvent('pointerdown', { pointerType: 'touch', isPrimary: true });
    await page.waitForTimeout(700);
    await tile.dispatchEvent('pointerup', { pointerType: 'touch', isPrimary: true });
    assert.deepEqual(await page.evaluate(() => [window.sent, window.said]), [[], ['tile7']], 'a long press says, and does not choose');
    // A short press picks.
    await tile.dispatchEvent('pointerdown', { pointerType: 'touch', isPrimary: true });
    await tile.dispatchEvent('pointerup', { pointerType: 'touch', isPrimary: true });
    assert.deepEqual(await page.evaluate(() => window.sent), [base + 7]);
  } finally {
    await context.close();
  }
  const desk = await open(1366, 768, false);
  try {
    await showPanel(desk.page, 28, 1);
    const base = await desk.page.evaluate(() => window.quillmereKeyTable.pickCodeBase);
    const r = await desk.page.locator('#panel .tile[data-tile="3"]').boundingBox();
    await desk.page.mouse.move(r.x + r.width / 2, r.y + r.height / 2);
    await desk.page.waitForTimeout(700);
    assert.deepEqual(await desk.page.evaluate(() => [window.sent, window.said]), [[], ['tile3']], 'the mouse resting says the name');
    await desk.page.mouse.down();
    await desk.page.mouse.up();
    assert.deepEqual(await desk.page.evaluate(() => window.sent), [base + 3], 'a click picks');
  } finally {
    await desk.context.close();
  }
});

test('the panel shows by itself only where it costs the screen nothing, or as the setting says', { timeout: 60000 }, async () => {
  const cases = [
    { size: [1366, 768], switches: {}, shown: true },
    { size: [1024, 768], switches: {}, shown: false },
    { size: [1024, 768], switches: { 'picture-panel': 'on' }, shown: true },
    { size: [1366, 768], switches: { 'picture-panel': 'off' }, shown: false },
  ];
  for (const c of cases) {
    const context = await shared.browser.newContext({ viewport: { width: c.size[0], height: c.size[1] } });
    try {
      await context.addInitScript((s) => localStorage.setItem('quillmere-switches', JSON.stringify(s)), c.switches);
      const page = await context.newPage();
      await openLive(page, shared.server.url, 1);
      const without = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
      // The program's own state, with the setting it was given.
      await page.evaluate(() => {
        const q = window.quillmere;
        const mode = ['off', 'on', 'auto'].indexOf(q.panelState.mode);
        q.panel(new Int32Array([mode, 1, ...q.panelState.colours, 1, 0, 0, 0, 0]), new Uint8Array(0), 'cow\n');
      });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const got = await page.evaluate(() => ({
        shown: !document.getElementById('panel').hidden,
        screen: document.getElementById('screen').getBoundingClientRect().width,
        panel: document.getElementById('panel').getBoundingClientRect().toJSON(),
        bar: document.getElementById('parent-bar').getBoundingClientRect().toJSON(),
        tile: document.querySelector('#panel .tile')?.getBoundingClientRect().width,
      }));
      const at = `${c.size.join('x')} ${JSON.stringify(c.switches)}`;
      assert.equal(got.shown, c.shown, at);
      if (c.switches['picture-panel'] === undefined) assert.equal(got.screen, without, `${at}: the screen keeps its size`);
      if (c.shown && c.switches['picture-panel'] === undefined) {
        // Without the keys its tiles grow into the room, clear of the parents' buttons.
        assert.ok(got.tile > 48, `${at}: the tile is ${got.tile} wide`);
        assert.ok(got.bar.bottom <= got.panel.top, `${at}: the panel is under the parents' buttons`);
      }
    } finally {
      await context.close();
    }
  }
});

// The program's own tiles, tapped by a finger: tile k of the panel now.
async function tapTile(page, k) {
  await page.locator(`#panel .tile[data-tile="${k}"]`).tap();
  await settle(page);
}
async function tapScreen(page, x, y) {
  const r = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  await page.touchscreen.tap(r.left + ((x + 0.5) * r.width) / 320, r.top + ((y + 0.5) * r.height) / 200);
  await settle(page);
}

test('a cow and a tree made and saved by tiles alone, the picture the headless picks make', {
  skip: !nativeBuilt() && 'the headless build is missing', timeout: 240000,
}, async () => {
  const dir = tempDir('panel');
  const want = playHeadless(1, 'Pick:picture Pick:new Pick:draw Pick:cow Tap:120,70 Tap:121,71 Pick:draw Pick:tree'
    + ' Tap:220,60 Tap:221,61 Pick:save Pick:drive_a Pick:ready Pick:name_it Wait:1', dir);
  assert.ok(fs.existsSync(path.join(dir, 'tree.fmp')), 'the headless run saved tree.fmp');
  for (const [width, height] of [[1024, 768], [1366, 768], [768, 1024], [390, 844]]) {
    const at = `${width}x${height}`;
    const { context, page, errors } = await open(width, height, true);
    try {
      const tiles = () => page.evaluate(() => [...document.querySelectorAll('#panel .tile')].map((t) => t.getAttribute('aria-label')));
      assert.deepEqual(await tiles(), ['Picture', 'Book', 'Quit'], `${at}: the main menu's tiles`);
      await tapTile(page, 0);  // Picture
      await tapTile(page, 1);  // Start a new picture
      await tapTile(page, 0);  // draw
      const objects = await tiles();
      assert.equal(objects.length, 28, at);
      // Every object's tile a finger wide, on the page, off the screen
      // and the keys, and the page does not scroll.
      const got = await page.evaluate(() => {
        const box = (el) => el.getBoundingClientRect().toJSON();
        const doc = document.scrollingElement;
        return {
          scroll: [doc.scrollWidth, doc.scrollHeight],
          screen: box(document.getElementById('screen')),
          keys: [...document.querySelectorAll('#keyboard .key')].map(box),
          tiles: [...document.querySelectorAll('#panel .tile')].map(box),
        };
      });
      const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      assert.deepEqual(got.scroll, [width, height], `${at}: the page scrolls`);
      for (const t of got.tiles) {
        assert.ok(t.width >= 48 && t.height >= 48 && t.left >= 0 && t.right <= width && t.bottom <= height, at);
        assert.ok(apart(t, got.screen) && got.keys.every((k) => apart(t, k)), `${at}: a tile covers the screen or a key`);
      }
      await tapTile(page, objects.indexOf('cow'));
      await tapScreen(page, 120, 70);
      await tapScreen(page, 121, 71);  // on Zibo: dropped
      await tapTile(page, 0);  // draw
      await tapTile(page, objects.indexOf('tree'));
      await tapScreen(page, 220, 60);
      await tapScreen(page, 221, 61);
      await tapTile(page, (await tiles()).indexOf('save'));
      await tapTile(page, 0);  // A
      await tapTile(page, 0);  // ready
      await tapTile(page, 0);  // name it for me
      assert.ok((await rasterNow(page)).equals(want.dump), `${at}: the screen differs from the headless run`);
      const inPage = await page.evaluate(() => Array.from(window.Module.FS.readFile('/drives/A/tree.fmp')));
      assert.ok(Buffer.from(inPage).equals(fs.readFileSync(path.join(dir, 'tree.fmp'))), `${at}: the saved picture differs`);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});
