// SPDX-License-Identifier: GPL-3.0-or-later
// Printing in the browser: the picture goes through the virtual printer,
// its sheets come out as the headless front end's printouts do, dot for
// dot, and the print dialog opens on them at their paper's size. The
// printer chosen in the program is kept in the browser.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { NATIVE_BIN, headlessEnv, launchWithProfile, nativeBuilt, playInPage, programDiskCopy, sharedBrowser, tempDir } from './support.mjs';

// A picture with a caption, printed: the editor, a cow, "write", "print".
const PRINT_A_COW = 'Enter "s" Enter Enter "cow" Enter Enter "w" Enter "A cow" Esc "p" Enter Enter Space ';

const shared = sharedBrowser();

// The headless program's printouts of a key script, A4 paper.
function headlessPrintouts(keys) {
  const dir = tempDir('print');
  const out = path.join(dir, 'printouts');
  fs.writeFileSync(path.join(dir, 'keys.txt'), keys);
  const r = spawnSync(NATIVE_BIN, ['--headless', '--keys', path.join(dir, 'keys.txt'), '--program-dir', programDiskCopy(),
    '--drive', 'A=' + dir, '--printouts', out, '--paper', 'a4', '1'], { timeout: 60000, env: headlessEnv(dir) });
  if (r.status !== 0) throw new Error(`headless run failed (${r.status}): ${r.stderr}`);
  return fs.readdirSync(out).filter((n) => n.endsWith('.png')).sort().map((n) => fs.readFileSync(path.join(out, n)));
}

async function printingPage(options = {}) {
  const context = await shared.browser.newContext({ locale: 'en-GB', ...options });
  await context.addInitScript(() => {
    window.printCalls = 0;
    window.print = () => { window.printCalls += 1; };
  });
  return { context, page: await context.newPage() };
}

// One print, and two without a pause: one job of two sheets.
for (const [name, keys, count] of [['one sheet', PRINT_A_COW, 1], ['two sheets in one job', PRINT_A_COW + 'Enter Space ', 2]])
test(`a printed picture comes out as on the desktop and the print dialog opens: ${name}`, { skip: !nativeBuilt() && 'the headless build is missing', timeout: 120000 }, async () => {
  const want = headlessPrintouts(keys + 'Wait:5');
  assert.equal(want.length, count);
  const { context, page } = await printingPage();
  try {
    await playInPage(page, shared.server.url, 1, keys + 'Wait:5');
    await page.waitForFunction(() => window.printCalls === 1 && window.quillmere.printJobs === 1, null, { timeout: 30000 });
    const result = await page.evaluate(async (pngs) => {
      const decode = async (blob) => {
        const image = await createImageBitmap(blob);
        const c = new OffscreenCanvas(image.width, image.height).getContext('2d');
        c.drawImage(image, 0, 0);
        return c.getImageData(0, 0, image.width, image.height);
      };
      const sheets = [...document.querySelectorAll('#printout img')];
      const out = [];
      for (let i = 0; i < sheets.length; ++i) {
        const have = await decode(await (await fetch(sheets[i].src)).blob());
        const bytes = Uint8Array.from(atob(pngs[i]), (ch) => ch.charCodeAt(0));
        const want = await decode(new Blob([bytes], { type: 'image/png' }));
        let differing = 0, ink = 0;
        for (let j = 0; j < want.data.length; j += 4) {
          if (have.data[j] !== want.data[j]) ++differing;
          if (have.data[j] < 128) ++ink;
        }
        out.push({ size: [have.width, have.height], wantSize: [want.width, want.height], differing, ink, css: [sheets[i].style.width, sheets[i].style.height] });
      }
      return out;
    }, want.map((b) => b.toString('base64')));
    assert.equal(result.length, count);
    for (const sheet of result) {
      assert.deepEqual(sheet.size, sheet.wantSize);
      assert.equal(sheet.differing, 0, 'the sheet differs from the headless printout');
      assert.ok(sheet.ink > 1000, 'the sheet has the picture on it');
      assert.match(sheet.css[0], /^8\.26\d*in$/);
    }

    // What the print dialog prints: the sheets alone, each on an A4 page.
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.isVisible('#stage'), false);
    assert.equal(await page.isVisible('#printout img'), true);
    const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
    const pdfFile = path.join(tempDir('pdf'), 'print.pdf');
    fs.writeFileSync(pdfFile, pdf);
    const info = spawnSync('pdfinfo', [pdfFile], { encoding: 'utf8' });
    if (info.status === 0) {
      assert.match(info.stdout, new RegExp(`^Pages:\\s+${count}$`, 'm'));
      assert.match(info.stdout, /^Page size:.*\(A4\)$/m);
    }
  } finally {
    await context.close();
  }
});

test('nothing printed opens no dialog', { timeout: 60000 }, async () => {
  const { context, page } = await printingPage();
  try {
    // Escape at the ready prompt: nothing goes to the printer.
    await playInPage(page, shared.server.url, 1, 'Enter "s" Enter "p" Enter Enter Esc Wait:5');
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.printCalls), 0);
    assert.equal(await page.locator('#printout img').count(), 0);
  } finally {
    await context.close();
  }
});

test('the printer chosen is kept across reloads, the program disk untouched', { timeout: 60000 }, async () => {
  const profile = await launchWithProfile(tempDir('profile'));
  try {
    let page = await profile.newPage();
    // "select printer", the Tandy DMP 130A.
    await playInPage(page, shared.server.url, 1, 'Enter "s" Enter "p" Enter Space Enter Down*7 Enter Wait:1');
    const shipped = await page.evaluate(() => Array.from(window.Module.FS.readFile('/data/prt.dat')));
    await page.close();
    page = await profile.newPage();
    await playInPage(page, shared.server.url, 1, 'Wait:1');
    const [kept, disk] = await page.evaluate(() => [Array.from(window.Module.FS.readFile('/settings/prt.dat')), Array.from(window.Module.FS.readFile('/data/prt.dat'))]);
    assert.deepEqual(disk, shipped);
    assert.deepEqual(kept, [7, 0]);
  } finally {
    await profile.close();
  }
});
