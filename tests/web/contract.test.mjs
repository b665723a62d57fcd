// SPDX-License-Identifier: GPL-3.0-or-later
// The contract between the program and its page: every call of the page is
// in platform/web/web_page.cpp and its members are the list in web_page.h;
// the page defines each member the program calls, and the page's scripts
// name no member of the page object that nothing sets.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { openLive, sharedBrowser } from './support.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const WEB = path.join(source, 'platform/web');
const PAGE = path.join(WEB, 'page');
const read = (file) => fs.readFileSync(file, 'utf8');
const names = (text, pattern) => new Set([...text.matchAll(pattern)].map((m) => m[1]));
const sorted = (set) => [...set].sort();

// Every C++ file of the program (not the build trees, not the tests).
function cppFiles(dir = source, out = []) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    if (entry.name.startsWith('.') || ['build', 'tests', 'node_modules'].includes(entry.name)) continue;
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) cppFiles(file, out);
    else if (/\.(cpp|h)$/.test(entry.name)) out.push(file);
  }
  return out;
}

const listed = new Set(read(path.join(WEB, 'web_page.h')).match(/page-members:.*$/gm)
  .flatMap((line) => line.replace('page-members:', '').trim().split(/\s+/)));
const callsText = read(path.join(WEB, 'web_page.cpp'));
// Members the program sets (Module.qmPage.x = ...) rather than calls.
const setByProgram = names(callsText, /Module\.qmPage\.(\w+)\s*=(?!=)/g);

test('every call of the page is in web_page.cpp and uses the members its header lists', { timeout: 10000 }, () => {
  const elsewhere = cppFiles()
    .filter((f) => !f.startsWith(path.join(WEB, 'web_page.')) && /\bEM_(ASYNC_)?JS\b|\bEM_ASM|Module\.qmPage/.test(read(f)))
    .map((f) => path.relative(source, f));
  assert.deepEqual(elsewhere, [], 'calls of the page outside web_page.cpp');
  assert.deepEqual(sorted(names(callsText, /Module\.qmPage\.(\w+)/g)), sorted(listed));
});

test("the page's scripts name only members the program or the page sets", { timeout: 10000 }, () => {
  const scripts = fs.readdirSync(PAGE).filter((f) => f.endsWith('.js')).map((f) => [f, read(path.join(PAGE, f))]);
  const all = scripts.map(([, text]) => text).join('\n');
  // What the page object gets: the members of its literal (a name at the
  // start of a line followed by a colon or a parameter list) and the ones
  // its scripts assign.
  const pageText = read(path.join(PAGE, 'quillmere-page.js'));
  const literal = pageText.slice(pageText.indexOf('  const page = {'), pageText.indexOf('\n  };', pageText.indexOf('  const page = {')));
  const defined = new Set([...names(literal, /^ {4}(\w+)(?:\s*[:(,]|,?$)/gm), ...names(all, /\b(?:page|this)\.(\w+)\s*=(?!=)/g),
    ...setByProgram]);
  for (const [file, text] of scripts) {
    // The program's names in comments and code: Module.qmPage.x.
    for (const member of names(text, /Module\.qmPage\.(\w+)/g))
      assert.ok(listed.has(member), `${file} names Module.qmPage.${member}, which the program does not use`);
    // page.x and window.quillmere.x, not a file name (quillmere-page.js).
    for (const member of names(text, /(?<![\w-])(?:page|quillmere)\.(?!(?:js|css|wasm|data)\b)(\w+)/g))
      assert.ok(defined.has(member), `${file} uses page.${member}, which nothing sets`);
  }
});

const shared = sharedBrowser();

test('the live page defines each member the program calls or sets', { timeout: 60000 }, async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1024, height: 768 } });
  try {
    const page = await context.newPage();
    await openLive(page, shared.server.url, '1');
    const kinds = await page.evaluate((members) => Object.fromEntries(members.map((m) => [m, typeof window.Module.qmPage[m]])),
      sorted(listed));
    for (const member of listed)
      assert.equal(kinds[member], setByProgram.has(member) ? kinds[member] : 'function', member);
    for (const member of setByProgram) assert.notEqual(kinds[member], 'undefined', `${member} has no first value`);
  } finally {
    await context.close();
  }
});
