// SPDX-License-Identifier: GPL-3.0-or-later
// The picture panel: every choice of the question the program asks (the
// set's objects, a menu's words, the drives) as a picture to tap, beside
// or below the screen, each tile a button of at least 48 CSS pixels. The
// program hands over its tiles (Module.qmPage.panel); a tap picks a tile
// as the program's own pick, in its place among the keys; resting the
// mouse on a tile for half a second, or holding a finger on it, says its
// name without choosing. Shown with the on-screen keys, and by itself
// where it costs the screen nothing; the parents' "Picture panel" switch
// (the picture-panel setting) can say always or never.
'use strict';

(function () {
  const page = window.quillmere;
  const panel = document.getElementById('panel');
  const board = document.getElementById('keyboard');
  if (!page || !panel || !board) return;

  // The grid of the desktop window's panel: 7 x 4 cells of 48 pixels and
  // 4 between (4 x 7 standing beside the screen alone).
  const CELL = 48;
  const GAP = 4;
  const LONG = 7;
  const SHORT = 4;
  const SAY_AFTER_MS = 500;
  const side = (cells, cell = CELL) => cells * (cell + GAP) + GAP;

  let state = { mode: 'auto', question: 0, colours: [0, 0, 0, 0], tiles: [] };
  let pixels = new Uint8Array(0);
  let told = false;  // the program has handed over a panel
  let builtCell = 0;  // the tiles' cell size as last built
  const hex = (rgb) => '#' + (rgb >>> 0).toString(16).padStart(6, '0').slice(-6);

  // ---- when it shows, and how it stands
  const keysShown = () => !board.hidden;
  function costsNothing(standing) {
    const ratio = window.devicePixelRatio || 1;
    const w = window.innerWidth, h = window.innerHeight;
    const alone = page.placePicture(w * ratio, h * ratio)[0];
    const withPanel = standing ? page.placePicture((w - side(SHORT)) * ratio, h * ratio)[0]
      : page.placePicture(w * ratio, (h - side(SHORT)) * ratio)[0];
    return withPanel >= alone;
  }
  function wanted() {
    if (!told || state.mode === 'off') return false;
    if (state.mode === 'on' || keysShown()) return true;
    return costsNothing(window.innerWidth > window.innerHeight);
  }
  function arrange() {
    const on = wanted();
    const standing = on && !keysShown() && window.innerWidth > window.innerHeight;
    const changed = on === panel.hidden || standing !== panel.classList.contains('standing');
    panel.hidden = !on;
    panel.classList.toggle('standing', standing);
    document.body.classList.toggle('panel-on', on);
    page.emit('panelplaced');
    const cell = on ? cellSize(standing ? SHORT : LONG, standing ? LONG : SHORT) : 0;
    if (changed || cell !== builtCell) {
      builtCell = cell;
      build();
      window.dispatchEvent(new Event('resize'));
    }
  }

  // ---- the tiles
  let pending = null;  // {timer, tile, finger}: a name to say, a finger's pick to make
  function cancel() {
    if (!pending) return;
    clearTimeout(pending.timer);
    pending = null;
  }
  function pick(k) {
    page.allowSound();
    page.pushCodes([window.quillmereKeyTable.pickCodeBase + k]);
  }
  function sayLater(k, finger) {
    cancel();
    const p = { tile: k, finger, said: false, timer: 0 };
    p.timer = setTimeout(() => {
      p.said = true;
      const tile = state.tiles[k];
      if (tile && page.say) page.say(tile.name);
    }, SAY_AFTER_MS);
    pending = p;
  }

  // The largest span of cells (1, 2 or 3 square) that holds every tile.
  function span(count, across, down) {
    let s = Math.min(across, down);
    while (s > 1 && Math.floor(across / s) * Math.floor(down / s) < count) --s;
    return s;
  }

  function picture(tile, room) {
    const canvas = document.createElement('canvas');
    canvas.width = tile.w;
    canvas.height = tile.h;
    const c = canvas.getContext('2d');
    const image = c.createImageData(tile.w, tile.h);
    for (let i = 0; i < tile.w * tile.h; ++i) {
      const v = pixels[tile.at + i] & 3;
      if (v === 0) continue;  // the tile's background shows through
      const rgb = state.colours[v];
      image.data.set([(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, 255], i * 4);
    }
    c.putImageData(image, 0, 0);
    // Whole pixels: up to fit, or one in every few for a larger picture.
    let w = tile.w, h = tile.h;
    if (w <= room.w && h <= room.h) {
      const up = Math.max(1, Math.floor(Math.min(room.w / w, room.h / h)));
      w *= up;
      h *= up;
    } else {
      const down = Math.max(Math.ceil(w / room.w), Math.ceil(h / room.h));
      w = Math.ceil(w / down);
      h = Math.ceil(h / down);
    }
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    return canvas;
  }

  // Without the keys the tiles grow into the room the screen leaves, up
  // to three times their size; beside the keys they are the keys' size.
  function cellSize(across, down) {
    if (keysShown()) return CELL;
    const ratio = window.devicePixelRatio || 1;
    const w = window.innerWidth, h = window.innerHeight;
    const [pw, ph] = page.placePicture(w * ratio, h * ratio).map((v) => v / ratio);
    const beside = panel.classList.contains('standing');
    // Standing, the panel keeps clear of the parents' buttons at the top.
    const bar = document.getElementById('parent-bar');
    const roomW = beside ? w - pw : w, roomH = beside ? h - 2 * (bar ? bar.offsetHeight : 0) : h - ph;
    const fit = Math.floor(Math.min((roomW - GAP) / across, (roomH - GAP) / down)) - GAP;
    return Math.max(CELL, Math.min(3 * CELL, fit));
  }

  function build() {
    cancel();
    panel.replaceChildren();
    if (panel.hidden) return;
    const standing = panel.classList.contains('standing');
    const across = standing ? SHORT : LONG, down = standing ? LONG : SHORT;
    const cell = cellSize(across, down);
    const STEP = cell + GAP;
    panel.style.width = side(across, cell) + 'px';
    panel.style.height = side(down, cell) + 'px';
    panel.style.background = hex(state.colours[0]);
    const tiles = state.tiles.slice(0, LONG * SHORT);
    const s = span(tiles.length, across, down);
    const size = s * STEP - GAP;
    panel.dataset.question = String(state.question);
    tiles.forEach((tile, k) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'tile';
      button.tabIndex = -1;
      button.dataset.tile = String(k);
      button.setAttribute('aria-label', tile.name);
      if (tile.highlighted) button.classList.add('highlighted');
      if (tile.outlined) button.classList.add('outlined');
      button.style.width = button.style.height = size + 'px';
      button.style.background = hex(state.colours[0]);
      button.style.color = hex(state.colours[3]);
      const inner = size - 16;
      // An object's picture speaks for itself; a word's shows the word too.
      const hasPicture = tile.w > 0 && tile.h > 0;
      const named = !hasPicture || state.question !== 1;
      if (hasPicture) button.append(picture(tile, { w: inner, h: named ? inner - 14 : inner }));
      if (named) {
        const word = document.createElement('span');
        word.className = hasPicture ? 'name' : 'name alone';
        word.textContent = tile.name;
        button.append(word);
      }
      button.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        if (e.pointerType === 'mouse') {
          cancel();
          pick(k);
          return;
        }
        sayLater(k, true);
      });
      button.addEventListener('pointerup', (e) => {
        if (e.pointerType === 'mouse' || !pending || pending.tile !== k || !pending.finger) return;
        const said = pending.said;
        cancel();
        if (!said) pick(k);
      });
      button.addEventListener('pointerenter', (e) => {
        if (e.pointerType === 'mouse') sayLater(k, false);
      });
      button.addEventListener('pointerleave', () => {
        if (pending && pending.tile === k) cancel();
      });
      panel.append(button);
    });
  }

  // A long press shows no menu and selects nothing.
  panel.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('pointercancel', cancel);

  // What the program calls at each question (web_page.cpp): the numbers
  // of its panel, the tiles' pictures and their names, one a line.
  const MODES = ['off', 'on', 'auto'];
  const TILE = 4;
  page.panel = (numbers, bytes, names) => {
    const [mode, question, ...rest] = numbers;
    const count = rest[4];
    const lines = names.split('\n');
    const next = { mode: MODES[mode] || 'auto', question, colours: rest.slice(0, 4).map((c) => c >>> 0), tiles: [] };
    for (let k = 0; k < count; ++k) {
      const [w, h, at, marks] = rest.slice(5 + k * TILE, 5 + (k + 1) * TILE);
      next.tiles.push({ name: lines[k] || '', w, h, at, highlighted: (marks & 1) !== 0, outlined: (marks & 2) !== 0 });
    }
    state = next;
    page.panelState = next;
    pixels = bytes;
    const first = !told;
    told = true;
    if (first) arrange();
    else build();
  };
  window.addEventListener('resize', arrange);
})();
