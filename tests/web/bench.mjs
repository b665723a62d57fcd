// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build's figures, measured in Debian's headless Chromium:
//   node tests/web/bench.mjs        (after cmake --build --preset web)
// - the whole download of the program page (HTML, scripts, style, wasm,
//   program disk), uncompressed; target under 400 KB;
// - the site's size on disk and gzip-compressed (targets 400,000 and
//   200,000 bytes), and a first visit straight to a set from a plain static
//   server until the service worker has kept the site: the bytes the server
//   sent, target at most 1.05 x the site;
// - from navigation to the main menu drawn and waiting for a key, in a
//   fresh browser context each time (nothing cached); target under 1 s;
// - from a key press to the changed frame: the time until the program has
//   put the new screen on the canvas, against the display's frame interval;
//   target within one frame;
// - the processor time of a program waiting for a key (should be nil);
// - the processor time of the caption cursor blinking: the page's main
//   thread and the whole browser (every process Chromium runs for it),
//   against a trivial page and the main menu in the same run; target for
//   the whole browser under 1.2 % of a core;
// - the blits (bench/blit_timing.cpp built as WebAssembly) in the page: a
//   whole redraw of 600 objects, target under 0.5 ms.
import fs from 'node:fs';
import path from 'node:path';
import { launch, launchWithProfile, serve, SITE, SITE_BYTES_BOUND, SITE_GZIP_BOUND, siteSizes, tempDir } from './support.mjs';

const BLIT_TIMING = process.env.QUILLMERE_BLIT_TIMING ||
  path.join(SITE, '../platform/web/quillmere_web_blit_timing.js');

// Processor seconds used so far by every process below this one (the
// browser and its helpers).
function browserCpuSeconds() {
  const parent = new Map();
  const ticks = new Map();
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(pid, fields[1]);
      ticks.set(pid, Number(fields[11]) + Number(fields[12]));
    } catch (e) { /* gone */ }
  }
  const mine = String(process.pid);
  const below = (pid) => { for (let p = parent.get(pid); p; p = parent.get(p)) if (p === mine) return true; return false; };
  let sum = 0;
  for (const [pid, t] of ticks) if (below(pid)) sum += t;
  return sum / 100;  // USER_HZ
}

const RUNS = Number(process.env.RUNS || 10);
const KEYS = Number(process.env.KEYS || 40);

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};
const fmt = (x) => x.toFixed(1);

const server = await serve();
const browser = await launch();
try {
  // ---- download and start-up
  let bytes = 0;
  const files = {};
  const starts = [];
  for (let run = 0; run < RUNS; ++run) {
    const context = await browser.newContext();
    const page = await context.newPage();
    if (run === 0)
      page.on('response', async (r) => {
        const body = await r.body().catch(() => Buffer.alloc(0));
        files[new URL(r.url()).pathname] = body.length;
      });
    await page.goto(server.url + '?set=1');
    // The main menu is drawn when the program first waits for a key.
    await page.waitForFunction(() => window.quillmere && window.quillmere.firstWaitAt > 0, null, { timeout: 30000 });
    starts.push(await page.evaluate(() => window.quillmere.firstWaitAt));
    if (run === 0) {
      await page.waitForTimeout(200);
      bytes = Object.values(files).reduce((a, b) => a + b, 0);
    }
    await context.close();
  }
  console.log('download');
  for (const [name, size] of Object.entries(files)) console.log(`  ${name.padEnd(24)} ${size} bytes`);
  console.log(`  total                    ${bytes} bytes (${fmt(bytes / 1024)} KiB)  target < 400 KB: ${bytes < 400000 ? 'met' : 'NOT MET'}`);
  console.log(`navigation to main menu    median ${fmt(median(starts))} ms, worst ${fmt(Math.max(...starts))} ms over ${RUNS} cold loads  target < 1000 ms: ${Math.max(...starts) < 1000 ? 'met' : 'NOT MET'}`);

  // ---- the site, and a first visit in a browser of its own (a service
  // worker needs a profile), until the service worker controls the page.
  const { files: siteFiles, bytes: siteBytes, gzip: siteGzip } = siteSizes();
  console.log(`site                       ${siteFiles.length} files, ${siteBytes} bytes  target <= ${SITE_BYTES_BOUND}: ${siteBytes <= SITE_BYTES_BOUND ? 'met' : 'NOT MET'} (ratio ${(siteBytes / SITE_BYTES_BOUND).toFixed(2)})`);
  console.log(`  gzip-compressed          ${siteGzip} bytes  target <= ${SITE_GZIP_BOUND}: ${siteGzip <= SITE_GZIP_BOUND ? 'met' : 'NOT MET'} (ratio ${(siteGzip / SITE_GZIP_BOUND).toFixed(2)})`);
  {
    const plain = await serve(SITE, { plain: true });
    const visitor = await launchWithProfile(tempDir('first-visit'));
    try {
      const page = await visitor.newPage();
      await page.goto(plain.url + '?set=1');
      for (const start = Date.now(); Date.now() - start < 60000; await new Promise((r) => setTimeout(r, 100)))
        if (await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          return !!(r && r.active && r.active.state === 'activated');
        })) break;
      const sent = plain.served.bytes;
      console.log(`first visit to a set       ${sent} bytes in ${plain.served.requests} requests, ${(sent / siteBytes).toFixed(3)} x the site  target <= 1.05: ${sent <= 1.05 * siteBytes ? 'met' : 'NOT MET'}`);
    } finally {
      await visitor.close();
      await plain.close();
    }
  }

  // ---- key to frame, at the main menu (PgDn and PgUp page through the names)
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url + '?set=1');
  await page.waitForFunction(() => window.quillmere && window.quillmere.firstWaitAt > 0);
  const { samples, frameMs } = await page.evaluate(async (count) => {
    const q = window.quillmere;
    const out = [];
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    // The display's frame interval.
    const stamps = [];
    for (let i = 0; i < 11; ++i) stamps.push(await frame());
    const gaps = stamps.slice(1).map((t, i) => t - stamps[i]).sort((a, b) => a - b);
    for (let i = 0; i < count; ++i) {
      await frame();
      const key = i % 2 ? 'PageUp' : 'PageDown';
      const before = q.frames;
      const t0 = performance.now();
      window.dispatchEvent(new KeyboardEvent('keydown', { key, code: key, cancelable: true }));
      await frame();
      out.push(q.frames > before ? q.presentedAt - t0 : Infinity);
    }
    return { samples: out, frameMs: gaps[5] };
  }, KEYS);
  // ---- processor time of a program waiting for a key, at the main menu
  // and while Zibo waits to be steered.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const idle = [];
  for (const keys of [[], ['Enter', 's', 'Enter', 'Enter', 'c', 'o', 'w', 'Enter']]) {
    for (const k of keys) await page.keyboard.press(k);
    await page.waitForTimeout(500);
    const before = await busy();
    await page.waitForTimeout(2000);
    idle.push(((await busy()) - before) / 2 * 100);
  }
  await context.close();

  // ---- the caption cursor blinking (the editor's "write", a word typed),
  // against the same page waiting at the main menu and a trivial page (a
  // title and nothing else) in the same browser.
  const SECONDS = Number(process.env.BLINK_SECONDS || 30);
  const trivialContext = await browser.newContext();
  const trivialPage = await trivialContext.newPage();
  await trivialPage.setContent('<!doctype html><title>trivial</title>');
  await trivialPage.waitForTimeout(1000);
  const trivial0 = browserCpuSeconds();
  await trivialPage.waitForTimeout(SECONDS * 1000);
  const trivial = (browserCpuSeconds() - trivial0) / SECONDS * 100;
  await trivialContext.close();
  const blinkContext = await browser.newContext();
  const blinkPage = await blinkContext.newPage();
  await blinkPage.goto(server.url + '?set=1');
  await blinkPage.waitForFunction(() => window.quillmere && window.quillmere.firstWaitAt > 0);
  const blinkCdp = await blinkContext.newCDPSession(blinkPage);
  await blinkCdp.send('Performance.enable');
  const blinkBusy = async () => (await blinkCdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const measure = async () => {
    await blinkPage.waitForTimeout(1000);
    const page0 = await blinkBusy();
    const all0 = browserCpuSeconds();
    const frames0 = await blinkPage.evaluate(() => window.quillmere.frames);
    await blinkPage.waitForTimeout(SECONDS * 1000);
    return {
      page: ((await blinkBusy()) - page0) / SECONDS * 100,
      browser: (browserCpuSeconds() - all0) / SECONDS * 100,
      frames: (await blinkPage.evaluate(() => window.quillmere.frames)) - frames0,
    };
  };
  const atMenu = await measure();
  for (const k of ['Enter', 's', 'Enter', 'w', 'Enter', 'H', 'i']) await blinkPage.keyboard.press(k);
  const blink = await measure();
  await blinkContext.close();
  const latencies = samples;
  if (process.env.VERBOSE) console.log(latencies.map(fmt).join(" "));
  const inFrame = samples.filter((ms) => ms <= frameMs).length;
  console.log(`key to changed frame       median ${fmt(median(latencies))} ms, worst ${fmt(Math.max(...latencies))} ms to the canvas; ` +
    `${inFrame}/${samples.length} within one display frame (${fmt(frameMs)} ms)  target: ${inFrame === samples.length ? 'met' : 'NOT MET'}`);
  console.log(`idle processor time        ${idle.map((p) => p.toFixed(2) + ' %').join(' at the main menu, ')} while steering`);
  const added = blink.browser - atMenu.browser;
  console.log(`caption cursor blinking    ${blink.page.toFixed(2)} % of a core on the page's main thread, ` +
    `${blink.browser.toFixed(2)} % for the whole browser  target < 1.2 %: ${blink.browser < 1.2 ? 'met' : 'NOT MET'} ` +
    `(ratio ${(blink.browser / 1.2).toFixed(2)}; ${blink.frames} frames in ${SECONDS} s)`);
  console.log(`  against                  ${trivial.toFixed(2)} % for a trivial page, ${atMenu.browser.toFixed(2)} % waiting at the main menu; ` +
    `the blink's own cost ${added.toFixed(2)} %`);

  // ---- the blits, in a page of their own
  const blitContext = await browser.newContext();
  const blitPage = await blitContext.newPage();
  const lines = [];
  const done = new Promise((resolve) => blitPage.on('console', (m) => {
    lines.push(m.text());
    if (m.text().startsWith('redraw_600')) resolve();
  }));
  await blitPage.goto(server.url + 'index.html');
  await blitPage.setContent('<!doctype html><title>blits</title>');
  await blitPage.addScriptTag({ content: fs.readFileSync(BLIT_TIMING, 'utf8') });
  await done;
  await blitContext.close();
  console.log('blits in the page (ns a 64 x 48 blit: mode phase column)');
  for (const line of lines.filter((l) => l.startsWith('put_image'))) console.log('  ' + line.slice(10));
  const redraw = Number(lines.find((l) => l.startsWith('redraw_600')).split(' ')[1]);
  console.log(`600-object redraw          ${redraw.toFixed(3)} ms  target < 0.5 ms: ${redraw < 0.5 ? 'met' : 'NOT MET'} (ratio ${(redraw / 0.5).toFixed(2)})`);
} finally {
  await browser.close();
  await server.close();
}
