// SPDX-License-Identifier: GPL-3.0-or-later
// The page in the class's language: the start page, "For parents and
// teachers" and the texts page scripts put there later shown in the
// language the start page's switch chose or the browser's own, English
// where neither has texts; the on-screen keys in that language's alphabet
// and national layout.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { SITE, sharedBrowser } from './support.mjs';

const shared = sharedBrowser();

// The page's texts as the build wrote them (page-texts.js).
const TEXTS = (() => {
  const window = {};
  new Function('window', fs.readFileSync(path.join(SITE, 'page-texts.js'), 'utf8'))(window);
  return window.quillmerePageTexts;
})();

// The start page in a browser of the locale whose switch chose `chosen`
// ('' for none).
async function startPage(chosen, locale = 'en-US') {
  const context = await shared.browser.newContext({ locale, viewport: { width: 1024, height: 768 } });
  if (chosen) await context.addInitScript((l) => localStorage.setItem('quillmere-switches', JSON.stringify({ language: l })), chosen);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(shared.server.url);
  await page.waitForSelector('#start:not([hidden])');
  return { context, page, errors };
}

const shown = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  language: window.quillmerePageLanguage,
  ask: document.querySelector('#start .ask').textContent,
  street: document.querySelector('.choice.street .word').textContent,
  parents: document.querySelector('#for-parents summary').textContent,
  paper: document.querySelector('#switches select[name="paper"] option')?.textContent,
  // The choices whose words run out of their card.
  overflowing: [...document.querySelectorAll('.choice')].filter((c) => c.scrollWidth > c.clientWidth)
    .map((c) => c.textContent.trim()),
}));

test('the start page is in the language the switch chose, the browser\'s own, or English', { timeout: 120000 }, async () => {
  const cases = [
    // the switch's language, the browser's language, the page's language
    ['', 'en-US', 'en'],
    ['en', 'de-DE', 'en'],
    ['', 'de-DE', 'de'],
    ['', 'pt-BR', 'pt_BR'],
    ['', 'pt-PT', 'pt_BR'],
    ['', 'xx', 'en'],
    ['uk', 'en-US', 'uk'],
    ['tr', 'fr-FR', 'tr'],
    ['nonsense', 'it-IT', 'it'],
    ['', 'es-ES', 'es'],
    ['', 'fr-FR', 'fr'],
    ['', 'nl-NL', 'nl'],
    ['', 'pl-PL', 'pl'],
  ];
  for (const [chosen, locale, language] of cases) {
    const { context, page, errors } = await startPage(chosen, locale);
    const got = await shown(page);
    await context.close();
    const what = `${chosen || '(no switch)'} in a ${locale} browser`;
    assert.deepEqual(errors, [], what);
    assert.equal(got.language, language, what);
    assert.deepEqual(got.overflowing, [], `${what}: a set's name runs out of its card`);
    if (language === 'en') {
      assert.equal(got.lang, 'en', what);
      assert.equal(got.paper, "As the browser's language", what);
      assert.equal(got.ask, 'Which pictures do you want to make?', what);
      assert.equal(got.street, 'Main Street', what);
      assert.equal(got.parents, 'For parents and teachers', what);
    } else {
      const words = TEXTS[language];
      assert.equal(got.lang, language.replace('_', '-'), what);
      assert.equal(got.ask, words['Which pictures do you want to make?'], what);
      assert.equal(got.street, words['Main Street'], what);
      assert.equal(got.parents, words['For parents and teachers'], what);
      assert.equal(got.paper, words["As the browser's language"], what);
    }
  }
});

// The school's settings.json names the class's language for the page as
// for the program: over the switch and the browser's own, kept for the
// next start, and dropped again when the file stops naming it.
test('the school\'s settings.json names the page\'s language, kept for the next start', { timeout: 120000 }, async () => {
  const context = await shared.browser.newContext({ locale: 'fr-FR', viewport: { width: 1024, height: 768 } });
  await context.addInitScript(() => {
    if (!sessionStorage.getItem('switched')) {
      localStorage.setItem('quillmere-switches', JSON.stringify({ language: 'it' }));
      sessionStorage.setItem('switched', '1');
    }
  });
  let school = { language: 'de' };
  await context.route('**/settings.json', (route) => (school
    ? route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(school) })
    : route.fulfill({ status: 404, body: '' })));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const language = async () => {
    await page.waitForSelector('#start:not([hidden])');
    await page.waitForFunction(() => document.readyState === 'complete');
    return page.evaluate(() => window.quillmerePageLanguage);
  };
  // The first start learns the school's language and starts again in it.
  await page.goto(shared.server.url);
  await page.waitForFunction(() => window.quillmerePageLanguage === 'de', null, { timeout: 20000 });
  assert.equal((await shown(page)).ask, TEXTS.de['Which pictures do you want to make?']);
  assert.equal(await page.evaluate(() => localStorage.getItem('quillmere-school-language')), 'de');
  // A set's page keeps the language it started in while the program runs.
  school = { language: 'uk' };
  await page.goto(shared.server.url + '?set=1');
  await page.waitForFunction(() => localStorage.getItem('quillmere-school-language') === 'uk');
  assert.equal(await page.evaluate(() => window.quillmerePageLanguage), 'de');
  // The next start is in the new one at once.
  await page.goto(shared.server.url);
  assert.equal(await language(), 'uk');
  // A file that names no language gives the switch's back.
  school = null;
  await page.goto(shared.server.url);
  await page.waitForFunction(() => window.quillmerePageLanguage === 'it', null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => localStorage.getItem('quillmere-school-language')), null);
  assert.deepEqual(errors, []);
  await context.close();
});

test('texts the page scripts put later follow the language, names kept, and the keys are its own', { timeout: 120000 }, async () => {
  const { context, page, errors } = await startPage('fr');
  await page.goto(shared.server.url + '?set=1&keyboard=abc');
  await page.waitForSelector('#keyboard .key');
  const got = await page.evaluate(() => ({
    help: document.getElementById('help-button').textContent,
    layout: document.getElementById('keyboard-layout').textContent,
    toggle: document.getElementById('keyboard-button').title,
    rows: [...document.querySelectorAll('#keyboard .keys')].map((r) => [...r.children].map((b) => b.dataset.key).join(' ')),
  }));
  await page.click('#keyboard-layout');
  const national = await page.evaluate(() => ({
    layout: document.getElementById('keyboard-layout').textContent,
    rows: [...document.querySelectorAll('#keyboard .keys')].map((r) => [...r.children].map((b) => b.dataset.key).join(' ')),
  }));
  await context.close();
  assert.deepEqual(errors, []);
  assert.equal(got.help, TEXTS.fr['How to play']);
  assert.equal(got.toggle, TEXTS.fr['Show or hide the on-screen keys']);
  assert.equal(got.layout, TEXTS.fr['Keys: %s'].replace('%s', 'ABC'));
  assert.equal(national.layout, TEXTS.fr['Keys: %s'].replace('%s', 'AZERTY'));
  assert.ok(got.rows.includes('à â ç é è ê ë'), got.rows.join(' / '));
  assert.equal(national.rows[1], 'a z e r t y u i o p');
});
