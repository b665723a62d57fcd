// SPDX-License-Identifier: GPL-3.0-or-later
// Files in and out of the browser through the parent's "Files" panel:
// pictures and books uploaded into an empty profile and loaded by the
// program, downloaded again with their bytes unchanged, a picture's PNG
// and a book's PDF the same as quillmere-render's, every drive as one
// archive (each picture with its PNG, each book with its PDF, dated) and
// back, and a damaged upload refused with nothing written.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import zlib from 'node:zlib';
import path from 'node:path';
import { test } from 'node:test';
import { headlessEnv, launchWithProfile, nativeBuilt, NATIVE_BIN, openLive, playInPage, programDiskCopy, serve, tempDir } from './support.mjs';

const RENDER_BIN = path.join(path.dirname(NATIVE_BIN), 'quillmere-render');
const haveTools = nativeBuilt() && fs.existsSync(RENDER_BIN) && spawnSync('pdftocairo', ['-v']).status === 0;

function word(v) { return [v & 0xFF, (v >> 8) & 0xFF]; }
function picture(set, background, objects, caption) {
  const bytes = [...Buffer.from(set), ...word(background), ...word(objects.length)];
  for (const o of objects) for (const w of o) bytes.push(...word(w));
  bytes.push(...word(caption.length), ...Buffer.from(caption), 0);
  return Buffer.from(bytes);
}
function book(title, author, pages) {
  const bytes = [];
  for (const text of [title, author]) {
    bytes.push(...word(text.length), ...Buffer.from(text));
    if (text.length % 2) bytes.push(0);
  }
  bytes.push(...word(pages.length));
  for (const p of pages) bytes.push(...word(0), ...Buffer.from(p.padEnd(8, ' ')));
  return Buffer.from(bytes);
}

// How many pixels of two PNGs differ (decoded by the browser); -1 when
// their sizes differ.
async function pngsDiffer(page, a, b) {
  return page.evaluate(async ([x, y]) => {
    const decode = async (b64) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))]));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      return c.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [p, q] = [await decode(x), await decode(y)];
    if (p.width !== q.width || p.height !== q.height) return -1;
    let n = 0;
    for (let i = 0; i < p.data.length; i += 4)
      if (p.data[i] !== q.data[i] || p.data[i + 1] !== q.data[i + 1] || p.data[i + 2] !== q.data[i + 2]) ++n;
    return n;
  }, [a.toString('base64'), b.toString('base64')]);
}

async function openPanel(page) {
  await page.click('#files-button');
  await page.waitForSelector('#files-panel[open]');
}
async function upload(page, files) {
  await page.evaluate(() => { document.getElementById('files-status').textContent = ''; });
  await page.setInputFiles('#files-upload', files);
  await page.waitForFunction(() => document.getElementById('files-status').textContent !== '');
  return page.textContent('#files-status');
}
// Clicks and keeps the downloads it gives: {name: bytes}.
async function downloads(page, selector, count, dir) {
  const got = {};
  const done = new Promise((resolve) => {
    page.on('download', async function on(d) {
      const file = path.join(dir, d.suggestedFilename());
      await d.saveAs(file);
      got[d.suggestedFilename()] = fs.readFileSync(file);
      if (Object.keys(got).length === count) { page.off('download', on); resolve(); }
    });
  });
  await page.click(selector);
  await done;
  return got;
}
// The screen the headless program shows with the picture file opened in
// its editor: what "Load an old picture" shows for it too.
function headlessOpened(file) {
  const dir = tempDir('opened');
  fs.writeFileSync(path.join(dir, 'keys.txt'), 'Wait:1');
  const r = spawnSync(NATIVE_BIN, ['--headless', '--keys', path.join(dir, 'keys.txt'), '--screen-dump', path.join(dir, 'screen.bin'),
    '--program-dir', programDiskCopy(), file], { timeout: 60000, env: headlessEnv(dir) });
  if (r.status !== 0) throw new Error('headless run failed: ' + r.stderr);
  return fs.readFileSync(path.join(dir, 'screen.bin'));
}
// Whether a screen is one of the Farm pictures opened in the headless
// program's editor (the chooser lists the drive in its directory's order).
function isOpened(dump, files) { return files.some((f) => dump.equals(headlessOpened(f))); }

function render(args) {
  const r = spawnSync(RENDER_BIN, ['--program-dir', programDiskCopy(), ...args], { timeout: 60000 });
  if (r.status !== 0) throw new Error('quillmere-render failed: ' + r.stderr);
}

test('pictures and books go into the browser and out again unchanged', { skip: !haveTools && 'the native build or poppler-utils is missing', timeout: 240000 }, async () => {
  const dir = tempDir('files');
  const cows = picture('Farm', 1, [[7, 80, 80, 20, 0], [7, 150, 80, 20, 1], [0, 240, 60, 30, 0]], 'Three cows and a barn');
  const night = picture('Farm', 0, [[0, 160, 60, 10, 0]], 'The barn at night');
  const farm = book('Our Farm', 'Ann', ['cows', 'night']);
  for (const [name, bytes] of [['cows.fmp', cows], ['night.fmp', night], ['farm.fmb', farm]])
    fs.writeFileSync(path.join(dir, name), bytes);
  fs.writeFileSync(path.join(dir, 'broken.fmp'), cows.subarray(0, cows.length - 8));
  fs.writeFileSync(path.join(dir, 'lion.sfp'), picture('Safari', 1, [[3, 100, 90, 10, 0]], ''));
  const server = await serve();
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    let page = await browser.newPage();
    await openLive(page, server.url, 1);
    await openPanel(page);
    assert.match(await page.textContent('#files-list'), /no pictures or books/);

    // A damaged picture, or one of another set among good ones: refused,
    // and none of them written.
    let said = await upload(page, [path.join(dir, 'cows.fmp'), path.join(dir, 'broken.fmp')]);
    assert.match(said, /broken\.fmp: That is not a file for Farm - nothing was put on the drives/);
    const saved = {};
    let before = Date.now();
    said = await upload(page, [path.join(dir, 'lion.sfp')]);
    saved['lion.sfp'] = [before, Date.now()];
    assert.equal(said, 'Put on the drive: A:lion.sfp');
    assert.deepEqual(await page.evaluate(() => window.Module.FS.readdir('/drives/A').filter((n) => n[0] !== '.')), ['lion.sfp']);

    // (Later, so that a date of the wrong file or of the download shows.)
    await new Promise((r) => setTimeout(r, 3000));
    before = Date.now();
    said = await upload(page, ['cows.fmp', 'night.fmp', 'farm.fmb'].map((n) => path.join(dir, n)));
    for (const n of ['cows.fmp', 'night.fmp', 'farm.fmb']) saved[n] = [before, Date.now()];
    assert.equal(said, '3 files put on the drives.');

    // Kept by the browser: a new page loads the picture as the headless
    // program loads the same file.
    await page.close();
    page = await browser.newPage();
    const loadKeys = 'Enter "l" Enter "a" Enter Wait:1';
    const farmPictures = [path.join(dir, 'cows.fmp'), path.join(dir, 'night.fmp')];
    const inPage = await playInPage(page, server.url, 1, loadKeys);
    assert.ok(isOpened(inPage.dump, farmPictures), 'the uploaded picture loads differently');

    // A picture downloads as its file and its PNG, quillmere-render's.
    await openPanel(page);
    const picture_ = await downloads(page, '#files-list button[data-path="/drives/A/cows.fmp"]', 2, tempDir('down'));
    assert.deepEqual(picture_['cows.fmp'], cows);
    render([path.join(dir, 'cows.fmp'), path.join(dir, 'cows-rendered.png')]);
    assert.equal(await pngsDiffer(page, picture_['cows.png'], fs.readFileSync(path.join(dir, 'cows-rendered.png'))), 0);

    // A book downloads as its file and a PDF named after it: the title
    // page and its pages, each the picture's own image.
    const down = tempDir('book');
    const booked = await downloads(page, '#files-list button[data-path="/drives/A/farm.fmb"]', 2, down);
    assert.deepEqual(booked['farm.fmb'], farm);
    const pdf = path.join(down, 'Our Farm.pdf');
    const info = spawnSync('pdfinfo', [pdf], { encoding: 'utf8' }).stdout;
    assert.match(info, /Title:\s+Our Farm\n/);
    assert.match(info, /Author:\s+Ann\n/);
    assert.match(info, /Pages:\s+3\n/);
    spawnSync('pdftocairo', ['-r', '200', '-png', pdf, path.join(down, 'page')]);
    render([path.join(dir, 'night.fmp'), path.join(dir, 'night-rendered.png')]);
    assert.equal(await pngsDiffer(page, fs.readFileSync(path.join(down, 'page-2.png')), fs.readFileSync(path.join(dir, 'cows-rendered.png'))), 0);
    assert.equal(await pngsDiffer(page, fs.readFileSync(path.join(down, 'page-3.png')), fs.readFileSync(path.join(dir, 'night-rendered.png'))), 0);

    // Every drive as one archive, read by an ordinary unzip.
    const all = await downloads(page, '#files-all', 1, tempDir('zip'));
    const zip = path.join(dir, 'drives.zip');
    fs.writeFileSync(zip, all['quillmere-drives.zip']);
    const test_ = spawnSync('unzip', ['-t', zip], { encoding: 'utf8' });
    assert.equal(test_.status, 0, test_.stdout);
    // Each picture with its image and each book with its PDF beside it,
    // every entry dated when its file was saved, in both of its times.
    const entries = unzipped(all['quillmere-drives.zip']);
    // (Each entry, and the file whose save dates it.)
    const fileOf = { 'A/cows.fmp': 'cows.fmp', 'A/cows.png': 'cows.fmp', 'A/farm.fmb': 'farm.fmb', 'A/farm.pdf': 'farm.fmb',
      'A/lion.sfp': 'lion.sfp', 'A/lion.png': 'lion.sfp', 'A/night.fmp': 'night.fmp', 'A/night.png': 'night.fmp' };
    assert.deepEqual(entries.map((e) => e.name).sort(), Object.keys(fileOf).sort());
    for (const e of entries) {
      const [from, to] = saved[fileOf[e.name]];
      assert.ok(e.unixTime * 1000 >= from - 1000 && e.unixTime * 1000 <= to + 1000,
        `${e.name} is dated ${new Date(e.unixTime * 1000).toISOString()}, saved ${new Date(from).toISOString()}`);
      assert.ok(Math.abs(e.dosTime - e.unixTime * 1000) <= 2000, `${e.name}: its DOS time ${new Date(e.dosTime)}`);
      if (/\.png$/.test(e.name)) assert.deepEqual(e.data.subarray(0, 8), Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 0x1a, 10]), e.name);
      if (/\.pdf$/.test(e.name)) assert.equal(e.data.subarray(0, 5).toString(), '%PDF-', e.name);
    }
    assert.deepEqual(entries.find((e) => e.name === 'A/cows.png').data, picture_['cows.png']);
    assert.match(spawnSync('pdfinfo', ['-'], { input: entries.find((e) => e.name === 'A/farm.pdf').data, encoding: 'utf8' }).stdout,
      /Pages:\s+3\n/);
    assert.match(await page.textContent('#files-status'), /^4 files of drives A: to D: are downloaded in one archive, with 4 images and PDFs of them\.$/);

    // ... and back into an empty profile, whole.
    const other = await launchWithProfile(tempDir('profile2'));
    try {
      const fresh = await other.newPage();
      await openLive(fresh, server.url, 1);
      await openPanel(fresh);
      // An archive with one damaged entry puts nothing on the drives.
      const damaged = Buffer.from(all['quillmere-drives.zip']);
      const at = damaged.indexOf(Buffer.from('Three cows'));
      damaged[at] ^= 0x20;
      fs.writeFileSync(path.join(dir, 'damaged.zip'), damaged);
      assert.match(await upload(fresh, [path.join(dir, 'damaged.zip')]), /damaged in this archive/);
      assert.deepEqual(await fresh.evaluate(() => window.Module.FS.readdir('/drives/A').filter((n) => n[0] !== '.')), []);
      assert.equal(await upload(fresh, [zip]), '4 files put on the drives.');
      for (const n of ['cows.fmp', 'night.fmp', 'farm.fmb', 'lion.sfp'])
        assert.deepEqual(Buffer.from(await fresh.evaluate((p) => Array.from(window.Module.FS.readFile(p)), '/drives/A/' + n)),
          fs.readFileSync(path.join(dir, n)), n);
      await fresh.close();
      // After a reload the uploaded picture loads as before.
      const again = await other.newPage();
      const reloaded = await playInPage(again, server.url, 1, loadKeys);
      assert.ok(isOpened(reloaded.dump, farmPictures), 'the picture from the archive loads differently');
    } finally {
      await other.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
});

// A zip of stored entries, as the panel's download makes them; each entry
// [name, bytes] or [name, bytes, declared size, offset of its local header]
// for an archive that lies about them.
function zip(entries) {
  const parts = [];
  const central = [];
  let offset = 0;
  for (const [name, data, size = data.length, at = offset] of entries) {
    const n = Buffer.from(name);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(10, 4);
    local.writeUInt32LE(zlib.crc32(data), 14);
    local.writeUInt32LE(size, 18);
    local.writeUInt32LE(size, 22);
    local.writeUInt16LE(n.length, 26);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0);
    entry.writeUInt16LE(10, 4);
    entry.writeUInt16LE(10, 6);
    entry.writeUInt32LE(zlib.crc32(data), 16);
    entry.writeUInt32LE(size, 20);
    entry.writeUInt32LE(size, 24);
    entry.writeUInt16LE(n.length, 28);
    entry.writeUInt32LE(at, 42);
    if (at === offset) {
      parts.push(local, n, data);
      offset += 30 + n.length + data.length;
    }
    central.push(entry, n);
  }
  const size = central.reduce((s, p) => s + p.length, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(size, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...parts, ...central, end]);
}
// The entries of a zip, from its central directory: {name, data, dosTime
// (its DOS fields as local time, ms), unixTime (its extended timestamp, s)}.
function unzipped(bytes) {
  const end = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 5, 6]));
  const entries = [];
  for (let at = bytes.readUInt32LE(end + 16), i = 0; i < bytes.readUInt16LE(end + 10); ++i) {
    assert.equal(bytes.readUInt32LE(at), 0x02014b50);
    const [clock, date] = [bytes.readUInt16LE(at + 12), bytes.readUInt16LE(at + 14)];
    const size = bytes.readUInt32LE(at + 24);
    const nameLength = bytes.readUInt16LE(at + 28);
    const extraLength = bytes.readUInt16LE(at + 30);
    const name = bytes.subarray(at + 46, at + 46 + nameLength).toString();
    const extra = bytes.subarray(at + 46 + nameLength, at + 46 + nameLength + extraLength);
    let unixTime = null;
    for (let x = 0; x + 4 <= extra.length; x += 4 + extra.readUInt16LE(x + 2))
      if (extra.readUInt16LE(x) === 0x5455 && extra[x + 4] & 1) unixTime = extra.readUInt32LE(x + 5);
    const local = bytes.readUInt32LE(at + 42);
    const start = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
    const dosTime = new Date(1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31, clock >> 11, (clock >> 5) & 63, (clock & 31) * 2).getTime();
    entries.push({ name, data: bytes.subarray(start, start + size), dosTime, unixTime });
    at += 46 + nameLength + extraLength + bytes.readUInt16LE(at + 32);
  }
  return entries;
}
async function driveFiles(page, letter) {
  return page.evaluate((dir) => Object.fromEntries(window.Module.FS.readdir(dir).filter((n) => n[0] !== '.')
    .map((n) => [n, Array.from(window.Module.FS.readFile(dir + '/' + n))])), '/drives/' + letter);
}

test('uploads never replace a file: a taken name gets a free one and the panel says which', { timeout: 120000 }, async () => {
  const dir = tempDir('names');
  const farm = (caption) => picture('Farm', 1, [[7, 80, 80, 20, 0]], caption);
  const server = await serve();
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    const page = await browser.newPage();
    await openLive(page, server.url, 1);
    await openPanel(page);
    // Each step: the files uploaded (to drive A), what the panel says and
    // the files it adds to drive A: by their captions.
    const steps = [
      { files: [['farmhouse1.fmp', 'one'], ['farmhouse2.fmp', 'two']],
        said: /^2 files put on the drives\. One name was taken, so it has a new one:\nfarmhouse2\.fmp is farmhou1\.fmp on drive A: \(farmhous\.fmp is another file\)\.$/,
        added: { 'farmhous.fmp': 'one', 'farmhou1.fmp': 'two' } },
      { files: [['My Cow.fmp', 'mine'], ['mycow.fmp', 'yours']], said: /mycow\.fmp is mycow1\.fmp on drive A:/,
        added: { 'mycow.fmp': 'mine', 'mycow1.fmp': 'yours' } },
      // A name on the drive already: the picture there stays as it was.
      { files: [['farmhouse1.fmp', 'three']], said: /^Put on the drive: A:farmhou2\.fmp One name was taken.*\nfarmhouse1\.fmp is farmhou2\.fmp on drive A: \(farmhous\.fmp is another file\)\.$/,
        added: { 'farmhou2.fmp': 'three' } },
      // A name twice in one archive, and once on the drive.
      { zip: [['A/barn.fmp', 'first'], ['A/barn.fmp', 'second'], ['A/mycow.fmp', 'third']],
        said: /^3 files put on the drives\. 2 names were taken, so they have new ones:\nbarn\.fmp is barn1\.fmp on drive A: \(barn\.fmp is another file\)\.\nmycow\.fmp is mycow2\.fmp/,
        added: { 'barn.fmp': 'first', 'barn1.fmp': 'second', 'mycow2.fmp': 'third' } },
    ];
    const want = {};
    for (const [i, step] of steps.entries()) {
      let files;
      if (step.zip) {
        files = [path.join(dir, `step${i}.zip`)];
        fs.writeFileSync(files[0], zip(step.zip.map(([name, caption]) => [name, farm(caption)])));
      } else {
        const sub = path.join(dir, String(i));
        fs.mkdirSync(sub);
        files = step.files.map(([name, caption]) => { fs.writeFileSync(path.join(sub, name), farm(caption)); return path.join(sub, name); });
      }
      assert.match(await upload(page, files), step.said, `step ${i}`);
      for (const [name, caption] of Object.entries(step.added)) want[name] = Array.from(farm(caption));
      assert.deepEqual(await driveFiles(page, 'A'), want, `step ${i}`);
    }
    // The panel lists them as the program's choosers do, and the browser
    // keeps them: a new page has every one of them whole.
    const listed = await page.textContent('#files-list');
    for (const name of Object.keys(want)) assert.ok(listed.includes(name), name);
    const again = await browser.newPage();
    await openLive(again, server.url, 1);
    assert.deepEqual(await driveFiles(again, 'A'), want);
    // A status of several lines stays inside the panel at a phone's width.
    await page.setViewportSize({ width: 360, height: 640 });
    const [panelBox, statusBox] = await page.evaluate(() => ['files-panel', 'files-status'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [r.left, r.right];
    }));
    assert.ok(statusBox[0] >= panelBox[0] && statusBox[1] <= panelBox[1], `the status ${statusBox} leaves the panel ${panelBox}`);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('the archive puts each image beside its own file when two files share a name', { timeout: 120000 }, async () => {
  const dir = tempDir('beside');
  const server = await serve();
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    const page = await browser.newPage();
    await openLive(page, server.url, 1);
    await openPanel(page);
    const files = [['cows.fmp', picture('Farm', 1, [[7, 80, 80, 20, 0]], 'farm')],
      ['cows.sfp', picture('Safari', 1, [[3, 100, 90, 10, 0]], 'safari')], ['cows.fmb', book('Cows', 'Ann', ['cows'])]];
    for (const [name, bytes] of files) fs.writeFileSync(path.join(dir, name), bytes);
    await page.selectOption('#files-drive', 'B');
    assert.equal(await upload(page, files.map(([name]) => path.join(dir, name))), '3 files put on the drives.');
    const entries = unzipped((await downloads(page, '#files-all', 1, tempDir('zip')))['quillmere-drives.zip']);
    assert.deepEqual(entries.map((e) => e.name).sort(), ['B/cows-sfp.png', 'B/cows.fmb', 'B/cows.fmp', 'B/cows.pdf', 'B/cows.png', 'B/cows.sfp']);
    // Each image is its own picture's: the two differ.
    const image = (name) => entries.find((e) => e.name === name).data;
    assert.ok(await pngsDiffer(page, image('B/cows.png'), image('B/cows-sfp.png')) > 0);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('a long book\'s PDF and a lying archive are bounded, and the page answers meanwhile', { skip: !haveTools && 'the native build or poppler-utils is missing', timeout: 240000 }, async () => {
  const dir = tempDir('bounds');
  const server = await serve();
  const browser = await launchWithProfile(tempDir('profile'));
  try {
    const page = await browser.newPage();
    await openLive(page, server.url, 1);
    await openPanel(page);
    // Archives refused from what their directory says, before any entry is
    // read: nothing put on the drives.
    const small = picture('Farm', 1, [[7, 80, 80, 20, 0]], 'cow');
    const big = Buffer.alloc(30 << 20, 1);
    const half = Buffer.alloc(1 << 19, 1);
    const cases = [
      ['one 30 MB entry named 401 times', [['A/big.fmp', big], ...Array.from({ length: 400 }, () => ['A/big.fmp', big, big.length, 0])],
        /^A\/big\.fmp is too large to be a picture or book$/],
      ['entries sharing their bytes', [['A/half.fmp', half], ...Array.from({ length: 200 }, (_, i) => [`A/h${i}.fmp`, half, half.length, 0])],
        /add up to more than it holds/],
      ['more files than a download holds', Array.from({ length: 4097 }, (_, i) => [`A/c${i}.fmp`, small]), /more than 4096 files/],
    ];
    for (const [what, entries, said] of cases) {
      const file = path.join(dir, 'lying.zip');
      fs.writeFileSync(file, zip(entries));
      assert.match(await upload(page, [file]), said, what);
      assert.deepEqual(await driveFiles(page, 'A'), {}, what);
    }

    // A book of 1000 pages and a title page: its PDF holds as many pages
    // as a printout, and says so.
    const pages = Array.from({ length: 1000 }, () => 'cow');
    fs.writeFileSync(path.join(dir, 'cow.fmp'), small);
    fs.writeFileSync(path.join(dir, 'long.fmb'), book('Long', 'Ann', pages));
    assert.equal(await upload(page, [path.join(dir, 'cow.fmp'), path.join(dir, 'long.fmb')]), '2 files put on the drives.');
    // The longest the page went without answering while the PDF was made.
    await page.evaluate(() => {
      window.longestGap = 0;
      let last = performance.now();
      window.ticker = setInterval(() => {
        const now = performance.now();
        window.longestGap = Math.max(window.longestGap, now - last);
        last = now;
      }, 10);
    });
    const down = tempDir('long');
    const got = await downloads(page, '#files-list button[data-path="/drives/A/long.fmb"]', 2, down);
    await page.waitForFunction(() => /PDF are downloaded/.test(document.getElementById('files-status').textContent), null, { timeout: 120000 });
    const gap = await page.evaluate(() => { clearInterval(window.ticker); return window.longestGap; });
    assert.match(await page.textContent('#files-status'),
      /^long\.fmb and its PDF are downloaded\. The PDF holds the first 1000 of its 1001 pages: a PDF holds 1000 pages at most\.$/);
    assert.ok(gap < 1000, `the page did not answer for ${Math.round(gap)} ms`);
    const pdf = path.join(down, 'Long.pdf');
    assert.ok(got['Long.pdf']);
    assert.match(spawnSync('pdfinfo', [pdf], { encoding: 'utf8' }).stdout, /Pages:\s+1000\n/);
    // Its last page is the picture, as quillmere-render draws it.
    spawnSync('pdftocairo', ['-r', '200', '-png', '-f', '1000', '-l', '1000', pdf, path.join(down, 'page')]);
    render([path.join(dir, 'cow.fmp'), path.join(dir, 'cow-rendered.png')]);
    assert.equal(await pngsDiffer(page, fs.readFileSync(path.join(down, 'page-1000.png')), fs.readFileSync(path.join(dir, 'cow-rendered.png'))), 0);
  } finally {
    await browser.close();
    await server.close();
  }
});
