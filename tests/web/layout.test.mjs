// SPDX-License-Identifier: GPL-3.0-or-later
// The page as a child sees it: the start page's three large choices, and
// the screen at the 4:3 shape as large as the window allows (the desktop's
// scale rule), centred on the background colour, every CGA pixel a sharp
// block.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openLive, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

test('the start page offers the three sets and the keys 1, 2 and 3 choose', { timeout: 60000 }, async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  try {
    const page = await context.newPage();
    for (const url of ['', '?set=4', '?set=x']) {
      await page.goto(shared.server.url + url);
      const choices = await page.$$eval('.choice', (links) =>
        links.map((a) => ({ text: a.textContent.replace(/^\d/, ''), href: a.getAttribute('href'), ...a.getBoundingClientRect().toJSON() })));
      assert.deepEqual(choices.map((c) => [c.text, c.href]), [['Farm', '?set=1'], ['Safari', '?set=2'], ['Main Street', '?set=3']], url);
      for (const c of choices) {
        assert.ok(c.width >= 150 && c.height >= 100, `${c.text} is large`);
        assert.ok(c.left >= 0 && c.right <= 1024 && c.bottom <= 768, `${c.text} is on the page`);
      }
      assert.equal(await page.isHidden('#stage'), true);
    }
    await page.keyboard.press('2');
    await page.waitForURL(/\?set=2$/);
    await page.waitForFunction(() => window.quillmere && window.quillmere.frames > 0);
  } finally {
    await context.close();
  }
});

test('a screenshot shows the screen at the 4:3 shape, the whole width, with sharp pixels', { timeout: 60000 }, async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1000, height: 900 } });
  try {
    const page = await context.newPage();
    await openLive(page, shared.server.url, 1);
    const shot = await page.screenshot();
    const result = await page.evaluate(async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(image.width, image.height).getContext('2d');
      c.drawImage(image, 0, 0);
      const page = c.getImageData(0, 0, image.width, image.height);
      const screen = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
      const r = document.getElementById('screen').getBoundingClientRect();
      const at = (x, y) => {
        const i = (y * page.width + x) * 4;
        return (page.data[i] << 16) | (page.data[i + 1] << 8) | page.data[i + 2];
      };
      let wrong = 0;
      const colour = (sx, sy) => {
        const i = (sy * 320 + sx) * 4;
        return (screen[i] << 16) | (screen[i + 1] << 8) | screen[i + 2];
      };
      // Each device pixel shows one of the CGA pixels it covers (two, where
      // it straddles the edge of their blocks), never a blend.
      const covered = (d, size, count) => [Math.floor((d * count) / size), Math.floor(((d + 1) * count - 1) / size)];
      for (let y = 0; y < r.height; ++y)
        for (let x = 0; x < r.width; ++x) {
          const [x0, x1] = covered(x, r.width, 320), [y0, y1] = covered(y, r.height, 200);
          const have = at(r.left + x, r.top + y);
          if (![colour(x0, y0), colour(x1, y0), colour(x0, y1), colour(x1, y1)].includes(have)) ++wrong;
        }
      return { left: r.left, top: r.top, width: r.width, height: r.height, wrong, corner: at(2, 2), side: at(r.left - 3, r.top + 10) };
    }, shot.toString('base64'));
    // The whole width at 4:3, the line under it, centred.
    assert.deepEqual([result.width, result.height], [1000, 750]);
    assert.equal(result.left, 0);
    assert.ok(result.top > 0 && result.top < 100);
    assert.equal(result.wrong, 0, 'screenshot pixels differ from the screen');
    // Around the screen: the background colour (blue), as on the monitor.
    assert.equal(result.corner, 0x0000aa);
    assert.equal(result.side, 0x0000aa);
  } finally {
    await context.close();
  }
});

test('the scale follows the window, the line under the screen giving way when it must', { timeout: 60000 }, async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1000, height: 900 } });
  // The picture panel stays off: this holds the screen alone to the rule.
  await context.addInitScript(() => localStorage.setItem('quillmere-switches', JSON.stringify({ 'picture-panel': 'off' })));
  try {
    const page = await context.newPage();
    await openLive(page, shared.server.url, 3);
    const cases = [
      { window: [1000, 900], screen: [1000, 750], hint: true },
      { window: [960, 800], screen: [960, 720], hint: true },
      // The line under the screen costs less than 5 %: it stays.
      { window: [1400, 700], screen: [901, 676], hint: true },
      { window: [1700, 1300], screen: [1700, 1275], hint: true },
      // It would cost more: it gives way.
      { window: [640, 400], screen: [533, 400], hint: false },
      { window: [300, 150], screen: [320, 200], hint: true },
    ];
    for (const c of cases) {
      await page.setViewportSize({ width: c.window[0], height: c.window[1] });
      const got = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        resolve({ screen: [r.width, r.height], hint: !document.getElementById('hint').hidden });
      })));
      assert.deepEqual(got, { screen: c.screen, hint: c.hint }, c.window.join('x'));
    }
  } finally {
    await context.close();
  }
});
