// SPDX-License-Identifier: GPL-3.0-or-later
// On-screen keys for a child without a keyboard: every key the program
// reads and no other, at least 48 CSS pixels, in ABC order or as QWERTY.
// A key sends the codes of the physical key through the same path
// (quillmere.pushCodes); an arrow, Backspace, + and - held down repeat as
// a real key does. Shown by itself on a touch device or at the first touch,
// hidden at the first physical key; a parent's button brings the keys back
// or puts them away and another switches the layout, which the page
// remembers. `?keyboard=abc|qwerty|off` chooses at the start. In another
// language the layouts are its own (page-keys.js, from the program's table).
'use strict';

(function () {
  const page = window.quillmere;
  const board = document.getElementById('keyboard');
  const bar = document.getElementById('parent-bar');
  if (!page || !board) return;

  // Each key (page-keys.js, from the program's table, as the desktop window
  // shows them): its label, the codes it sends, a name for screen readers,
  // whether it repeats and its width in key widths; the rows of each layout.
  const { keys: NAMED, layouts: ENGLISH, languages: LANGUAGES } = window.quillmereKeyTable;
  // In another language the page is in (page-language.js), its own rows:
  // its alphabet's order, and its country's keyboard in place of QWERTY;
  // a letter that is no named key gives its own code point.
  const own = Object.hasOwn(LANGUAGES, window.quillmerePageLanguage || '') ?
    LANGUAGES[window.quillmerePageLanguage] : null;
  const ids = (row) => row.split(' ').filter((id) => id);
  const LAYOUTS = own ? { abc: own.abc.map(ids), qwerty: own.national.map(ids) } : ENGLISH;
  const keyOf = (id) => (Object.hasOwn(NAMED, id) ? NAMED[id] : { label: id, codes: [id.codePointAt(0)] });
  const NAMES = { abc: 'ABC', qwerty: own ? own.nationalName : 'QWERTY' };
  const STORED = 'quillmere-keyboard';

  // A browser that keeps nothing (a private window may refuse) still shows
  // the keys; the layout is then forgotten.
  function stored() {
    try { return localStorage.getItem(STORED); } catch (e) { return null; }
  }
  function store(value) {
    try { localStorage.setItem(STORED, value); } catch (e) { /* not kept */ }
  }
  // A layout by its name; any other name (one every object has too) is none.
  const isLayout = (name) => name != null && Object.hasOwn(LAYOUTS, name);
  const asked = new URLSearchParams(location.search).get('keyboard');
  let layout = isLayout(asked) ? asked : (isLayout(stored()) ? stored() : 'abc');

  // Held keys repeat after half a second, ten times a second.
  const REPEAT_AFTER_MS = 500;
  const REPEAT_EVERY_MS = 100;
  let held = null;
  function release() {
    if (!held) return;
    clearTimeout(held.timer);
    held.button.classList.remove('down');
    held = null;
  }
  function press(button, key) {
    release();
    page.allowSound();
    page.pushCodes(key.codes);
    button.classList.add('down');
    held = { button, timer: null };
    if (!key.repeat) return;
    const again = () => {
      page.pushCodes(key.codes);
      held.timer = setTimeout(again, REPEAT_EVERY_MS);
    };
    held.timer = setTimeout(again, REPEAT_AFTER_MS);
  }

  // A layout whose rows at full-size keys do not fit the window with the
  // screen at its own size (320 x 200) beside or below them gives way to
  // ABC there (its seven keys a row fit a phone): the choice stays, and
  // shows where it fits (the phone turned, a wider window).
  const KEY_STEP = 52;  // a key and the gap after it
  const rowUnits = (name) => Math.max(...LAYOUTS[name].map((row) => row.reduce((n, id) => n + (keyOf(id).wide || 1), 0)));
  // The keys' width and height in whole rows (with the board's padding).
  const keysWide = (name) => rowUnits(name) * KEY_STEP + 4;
  function fits(name) {
    const w = keysWide(name), h = LAYOUTS[name].length * KEY_STEP + 4;
    return w <= window.innerWidth && (window.innerWidth - w >= 320 || window.innerHeight - h >= 200);
  }
  const shownLayout = () => (layout === 'abc' || fits(layout) ? layout : 'abc');

  function build() {
    board.replaceChildren();
    const shown = shownLayout();
    board.dataset.layout = shown;
    // The widest row in key widths, for the keys' width beside the screen.
    board.style.setProperty('--row-units', String(rowUnits(shown)));
    for (const row of LAYOUTS[shown]) {
      const line = document.createElement('div');
      line.className = 'keys';
      for (const id of row) {
        const key = keyOf(id);
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'key';
        button.textContent = key.label;
        button.dataset.key = id;
        button.style.flexGrow = String(key.wide || 1);
        button.style.setProperty('--units', String(key.wide || 1));
        if (key.wide) button.classList.add('wide');
        button.setAttribute('aria-label', key.name || key.label);
        button.tabIndex = -1;
        button.addEventListener('pointerdown', (e) => {
          e.preventDefault();
          press(button, key);
        });
        line.appendChild(button);
      }
      board.appendChild(line);
    }
  }
  for (const type of ['pointerup', 'pointercancel', 'blur']) window.addEventListener(type, release);
  board.addEventListener('pointerleave', release);
  // No menu or selection from a long press on a key.
  board.addEventListener('contextmenu', (e) => e.preventDefault());

  // Beside the screen or below it, with the picture panel (page-panel.js)
  // above them; below the screen, the keys stand at the panel's right where
  // the window has room for both. Of these, the arrangement that leaves the
  // picture largest (as the desktop window chooses); on a tie, beside where
  // the window is wider than tall. Beside the screen and beside the panel
  // the keys keep their rows whole: as wide as the layout's widest row.
  const strip = document.getElementById('strip');
  const panel = document.getElementById('panel');
  const stage = document.getElementById('stage');
  function arrange(beside, sideBySide, stageBeside) {
    board.classList.toggle('beside', beside);
    strip.classList.toggle('side-by-side', sideBySide);
    stage.classList.toggle('keys-beside', stageBeside);
  }
  // The picture's width with the strip as it stands now.
  function pictureWidth(stageBeside) {
    const ratio = window.devicePixelRatio || 1;
    const w = window.innerWidth, h = window.innerHeight;
    return stageBeside ? page.placePicture((w - strip.offsetWidth) * ratio, h * ratio)[0]
      : page.placePicture(w * ratio, (h - strip.offsetHeight) * ratio)[0];
  }
  function place() {
    const panelOn = panel != null && !panel.hidden;
    const wide = window.innerWidth > window.innerHeight;
    const before = [board.classList.contains('beside'), strip.classList.contains('side-by-side'),
      stage.classList.contains('keys-beside')];
    let best = [false, false, wide && panelOn];
    if (!board.hidden) {
      // [keys beside the screen or the panel, beside the panel, the strip beside the screen]
      const candidates = [[true, false, true], [true, true, false], [false, false, false]];
      if (!wide) candidates.push(candidates.shift());
      let most = -1;
      for (const c of candidates) {
        // Beside the panel only where both fit the window's width.
        if (c[1] && (!panelOn || panel.offsetWidth + keysWide(board.dataset.layout) > window.innerWidth)) continue;
        arrange(...c);
        const got = pictureWidth(c[2]);
        if (got > most) {
          most = got;
          best = c;
        }
      }
    }
    arrange(...best);
    const changed = best.some((v, i) => v !== before[i]);
    // The screen was fitted before the keys moved: once more.
    if (changed && (!board.hidden || panelOn)) window.dispatchEvent(new Event('resize'));
  }
  page.on('panelplaced', place);
  function show(on) {
    board.hidden = !on;
    document.body.classList.toggle('keys-on', on);
    toggle.setAttribute('aria-pressed', String(on));
    place();
    // The screen is fitted again around the keys.
    window.dispatchEvent(new Event('resize'));
  }

  // The parent's buttons.
  const toggle = document.createElement('button');
  toggle.type = 'button';
  toggle.id = 'keyboard-button';
  toggle.textContent = '⌨ Keyboard';
  toggle.title = 'Show or hide the on-screen keys';
  toggle.addEventListener('click', () => show(board.hidden));
  const choose = document.createElement('button');
  choose.type = 'button';
  choose.id = 'keyboard-layout';
  const label = () => { choose.textContent = 'Keys: ' + NAMES[layout]; };
  choose.title = 'ABC order or QWERTY';
  choose.addEventListener('click', () => {
    layout = layout === 'abc' ? 'qwerty' : 'abc';
    store(layout);
    label();
    build();
    show(true);
  });
  if (bar) bar.append(toggle, choose);
  label();
  build();

  window.addEventListener('resize', () => {
    if (board.dataset.layout !== shownLayout()) build();
    place();
  });
  let decided = asked === 'off' || isLayout(asked);
  show(isLayout(asked));
  if (!decided && document.body.classList.contains('touch')) show(true);
  page.on('touch', () => { if (!decided) show(true); });
  // The first key typed on a real keyboard: the on-screen keys give way.
  page.on('physicalkey', () => {
    if (decided) return;
    decided = true;
    show(false);
  });
})();
