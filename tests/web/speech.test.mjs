// SPDX-License-Identifier: GPL-3.0-or-later
// Reading aloud in the page: the browser's voice (a stub of speechSynthesis
// standing in for it) is given the same words, in the same order, as the
// headless program writes in its sound log; the start page's "Read aloud"
// switch is kept in the browser and, off, keeps the voice quiet.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { nativeBuilt, playHeadless, playInPage, sharedBrowser, tempDir } from './support.mjs';

const shared = sharedBrowser();

// Records what the page asks of the voice, as the sound log writes it: each
// cancel starts an utterance ("say TEXT" when speak follows, else "hush").
function stubVoice() {
  const calls = [];
  window.quillmereVoiceCalls = calls;
  window.SpeechSynthesisUtterance = function (text) { this.text = text; };
  Object.defineProperty(window, 'speechSynthesis', {
    configurable: true,
    value: {
      cancel() { calls.push('hush'); },
      speak(u) {
        if (calls.length && calls[calls.length - 1] === 'hush') calls.pop();
        calls.push('say ' + u.text);
      },
    },
  });
}

const KEYS = 'Space Space Space Enter Space Enter Enter "cow" Enter Enter Enter "cwo" Enter Space "w" Enter "Hi there" Esc Wait:1';

test('the page says the words the headless log has, in order', { skip: !nativeBuilt() && 'the headless build is missing', timeout: 120000 }, async () => {
  const context = await shared.browser.newContext();
  try {
    const page = await context.newPage();
    await page.addInitScript(stubVoice);
    await playInPage(page, shared.server.url, 1, KEYS);
    const said = await page.evaluate(() => window.quillmereVoiceCalls.slice());
    const want = playHeadless(1, KEYS, tempDir('speech'), ['--speech']).sounds
      .split('\n').filter((l) => l.startsWith('say ') || l === 'hush');
    assert.ok(want.includes('say Sorry, Zibo cannot draw a c w o. Press any key to continue'));
    assert.deepEqual(said, want);
  } finally {
    await context.close();
  }
});

test('the read-aloud switch is kept and, off, the voice says nothing', { timeout: 120000 }, async () => {
  const context = await shared.browser.newContext();
  try {
    const page = await context.newPage();
    await page.addInitScript(stubVoice);
    await page.goto(shared.server.url);
    const box = page.locator('#read-aloud');
    assert.equal(await box.isChecked(), true);
    await box.uncheck();
    await page.reload();
    assert.equal(await page.locator('#read-aloud').isChecked(), false);

    await playInPage(page, shared.server.url, 1, 'Space Space Wait:1');
    assert.deepEqual(await page.evaluate(() => window.quillmereVoiceCalls), []);
    // Switched on again, the next run speaks.
    await page.goto(shared.server.url);
    await page.locator('#read-aloud').check();
    await playInPage(page, shared.server.url, 1, 'Space Space Wait:1');
    assert.deepEqual(await page.evaluate(() => window.quillmereVoiceCalls), ['say Picture, Book, Quit', 'say Book', 'say Quit']);
  } finally {
    await context.close();
  }
});
