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

// A voice stub whose device has voices of the languages given: each
// utterance is recorded with its language and the voice it was given.
function stubVoices(langs) {
  const calls = [];
  window.quillmereVoiceCalls = calls;
  window.SpeechSynthesisUtterance = function (text) { this.text = text; };
  const voices = langs.map((lang) => ({ lang, name: 'voice ' + lang }));
  Object.defineProperty(window, 'speechSynthesis', {
    configurable: true,
    value: {
      getVoices() { return voices; },
      addEventListener() {},
      cancel() { calls.push('hush'); },
      speak(u) {
        if (calls.length && calls[calls.length - 1] === 'hush') calls.pop();
        calls.push(`say ${u.text} [${u.lang}${u.voice ? ' ' + u.voice.name : ''}]`);
      },
    },
  });
}

test('in another language the page reads with a voice of it, the words the headless program says', { skip: !nativeBuilt() && 'the headless build is missing', timeout: 120000 }, async () => {
  const cases = [
    // the browser's language, the device's voices, the program's code, the voice chosen
    ['fr-FR', ['en-US', 'fr-CA', 'fr-FR'], 'fr', 'fr voice fr-FR'],
    ['pt-BR', ['pt-PT', 'pt-BR'], 'pt_BR', 'pt-BR voice pt-BR'],
    ['uk-UA', ['en-US', 'uk-UA'], 'uk', 'uk voice uk-UA'],
    ['de-AT', ['de-DE'], 'de', 'de voice de-DE'],  // the language's voice where the region has none
  ];
  for (const [locale, voices, code, voice] of cases) {
    const context = await shared.browser.newContext({ locale });
    try {
      const page = await context.newPage();
      await page.addInitScript(stubVoices, voices);
      await playInPage(page, shared.server.url, 1, 'Space Space Wait:1');
      const said = await page.evaluate(() => window.quillmereVoiceCalls.slice());
      const want = playHeadless(1, 'Space Space Wait:1', tempDir('speech-' + code), ['--speech', '--language', code]).sounds
        .split('\n').filter((l) => l.startsWith('say ')).map((l) => `${l} [${voice}]`);
      assert.equal(want.length, 3, code);
      assert.deepEqual(said, want, locale);
    } finally {
      await context.close();
    }
  }
});

test('without a voice of the language the page says nothing and tells the parent', { timeout: 120000 }, async () => {
  const context = await shared.browser.newContext({ locale: 'tr-TR' });
  try {
    const page = await context.newPage();
    await page.addInitScript(stubVoices, ['en-US', 'de-DE']);
    await page.goto(shared.server.url);
    const note = page.locator('#voice-note');
    await note.waitFor({ state: 'attached' });
    // (Inside the closed part for parents: its own hidden mark tells.)
    assert.equal(await note.evaluate((n) => n.hidden), false);
    assert.match(await note.textContent(), /Türkçe/);
    await playInPage(page, shared.server.url, 1, 'Space Space Wait:1');
    assert.deepEqual(await page.evaluate(() => window.quillmereVoiceCalls.filter((c) => c !== 'hush')), []);
  } finally {
    await context.close();
  }
  // With the voice there, no note.
  const voiced = await shared.browser.newContext({ locale: 'tr-TR' });
  try {
    const page = await voiced.newPage();
    await page.addInitScript(stubVoices, ['tr-TR']);
    await page.goto(shared.server.url);
    await page.locator('#voice-note').waitFor({ state: 'attached' });
    assert.equal(await page.locator('#voice-note').evaluate((n) => n.hidden), true);
  } finally {
    await voiced.close();
  }
});
