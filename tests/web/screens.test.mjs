// SPDX-License-Identifier: GPL-3.0-or-later
// The program in the browser shows, for the same key script, the very
// screen the headless front end shows: the same video memory byte for byte,
// the same colours on the canvas and the same sounds.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { canvasDiffersFromPng, nativeBuilt, playHeadless, playInPage, sharedBrowser, tempDir } from './support.mjs';

// A picture composed in the editor: three objects, one flipped, a caption
// and the other background colour.
const compose =
  'Enter "s" Enter ' +
  'Enter "cow" Enter Right*6 Down*3 Enter ' +
  '"d" Enter "barn" Enter Left*8 "-"*10 Enter ' +
  '"d" Enter "tractor" Enter Right*12 Up*4 "+"*3 Enter ' +
  '"f" Enter "cow" Enter ' +
  '"w" Enter "Two cows" Esc ' +
  'F1 ';

const cases = [
  // The main menu, the picture menu and the book menu of every set.
  ...[1, 2, 3].flatMap((set) => [
    { name: `main menu, set ${set}`, set, keys: 'Wait:1' },
    { name: `picture menu, set ${set}`, set, keys: 'Enter Wait:1' },
    { name: `book menu, set ${set}`, set, keys: 'Space Enter Wait:1' },
  ]),
  { name: 'F1 switches the background', set: 1, keys: 'F1 Wait:1' },
  { name: 'letter search and its bells', set: 1, keys: '"x" "Q" "7" Backspace Up Down Wait:1' },
  { name: 'the last page of names', set: 2, keys: 'PgDn*9 Wait:1' },
  { name: 'a composed picture with a caption', set: 1, keys: compose + 'Wait:1' },
  { name: 'a caption being written', set: 1, keys: 'Enter "s" Enter Enter "cow" Enter Enter "w" Enter "Hello" Wait:1' },
  { name: 'objects of the other sets', set: 2, keys: 'Enter "s" Enter Enter "lion" Enter Right*5 Enter Wait:1' },
  { name: 'Main Street objects', set: 3, keys: 'Enter "s" Enter Enter "bus" Enter Left*4 Up*2 Enter Wait:1' },
  { name: 'a picture saved', set: 1, keys: compose + '"s" Enter "a" Enter "farm" Enter Space Wait:1' },
  { name: 'a timed wait with no key', set: 1, keys: 'Enter "s" Enter Wait:75' },
];

const shared = sharedBrowser();

for (const c of cases) {
  test(c.name, { skip: !nativeBuilt() && 'the headless build is missing', timeout: 120000 }, async () => {
    const want = playHeadless(c.set, c.keys, tempDir('screens'));
    const context = await shared.browser.newContext();
    try {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      const have = await playInPage(page, shared.server.url, c.set, c.keys);
      assert.deepEqual(errors, []);
      assert.equal(have.dump.length, 16384);
      assert.ok(have.dump.equals(want.dump), 'the video memory differs from the headless run');
      assert.equal(await canvasDiffersFromPng(page, want.png), 0, 'pixels on the canvas differ from the headless screen');
      assert.equal(have.sounds, want.sounds);
    } finally {
      await context.close();
    }
  });
}
