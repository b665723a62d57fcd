// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: the start page, the screen on a canvas, the
// keyboard, the speaker through Web Audio and drives A: to D: kept in the
// browser's storage. The program (quillmere.js) calls into Module.qmPage.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const set = params.get('set');
  const start = document.getElementById('start');

  // ---- the settings as settings-file text: a school's settings.json
  // (flat names and values) and the start page's switches, kept in this
  // browser by page-parents.js, for what the school's file does not name.
  // [school's, start page's]; the start page's part for parents has the
  // program check the same text.
  function settingsLines(values) {
    if (!values || typeof values !== 'object' || Array.isArray(values)) return '';
    const word = (v) => String(v === true ? 'on' : v === false ? 'off' : v).replace(/[\r\n]/g, ' ');
    return Object.entries(values).map(([name, value]) => word(name) + ' = ' + word(value)).join('\n');
  }
  function startPageSwitches() {
    try { return JSON.parse(localStorage.getItem('quillmere-switches') || '{}'); } catch (e) { return {}; }
  }
  function settingsTexts(school) {
    const named = school && typeof school === 'object' ? school : {};
    const own = startPageSwitches();
    return [settingsLines(school),
            settingsLines(Object.fromEntries(Object.entries(own || {}).filter(([name]) => !(name in named))))];
  }
  window.quillmereSettings = { texts: settingsTexts };

  // ---- the program disk and the program's code: they come gzip-compressed
  // and are unpacked here (bytes that are not gzip's, from a server that
  // unpacked them already, are taken as they are). The program's script
  // takes the disk in place of fetching it, and its code through
  // instantiateWasm. Both the program's run and the start page's check of
  // the settings load them so.
  async function unpacked(url) {
    const r = await fetch(url);
    if (!r.ok) throw new Error(url + ': ' + r.status);
    const bytes = await r.arrayBuffer();
    const head = new Uint8Array(bytes, 0, Math.min(2, bytes.byteLength));
    if (head[0] !== 0x1f || head[1] !== 0x8b) return bytes;
    return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
  }
  const programDisk = () => unpacked('quillmere.data.gz');
  window.quillmereDisk = programDisk;
  // Module.instantiateWasm: the program's code, unpacked, instantiated with
  // the glue's imports; a failure ends the run as a missing file would.
  function instantiateProgram(imports, done) {
    unpacked('quillmere.wasm.gz')
      .then((code) => WebAssembly.instantiate(code, imports))
      .then((made) => done(made.instance, made.module),
        (err) => { console.warn('quillmere: the program cannot be loaded', err); if (window.Module.onAbort) window.Module.onAbort(err); });
    return {};
  }
  window.quillmereInstantiate = instantiateProgram;

  // ---- the start page: three large choices, or the keys 1, 2 and 3.
  if (!['1', '2', '3'].includes(set)) {
    start.hidden = false;
    const note = sessionStorage.getItem('quillmere-ended');
    if (note) {
      sessionStorage.removeItem('quillmere-ended');
      const ended = document.getElementById('ended');
      ended.textContent = note;
      ended.hidden = false;
    }
    document.querySelector('.choice').focus();
    window.addEventListener('keydown', (e) => {
      if (['1', '2', '3'].includes(e.key)) location.search = '?set=' + e.key;
    });
    return;
  }

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const hint = document.getElementById('hint');
  // The screen's size in CGA pixels, the program's (page-keys.js).
  const SCREEN = window.quillmereKeyTable.screen;
  canvas.width = SCREEN.width;
  canvas.height = SCREEN.height;
  const context = canvas.getContext('2d');
  stage.hidden = false;

  // ---- the screen: the desktop's scale rule (platform/window/frame.h's
  // place_picture): the 4:3 shape of the monitor the picture was made for,
  // as large as fits, each CGA pixel the nearest device pixels (crisp, the
  // blocks differing by one at most), counted in device pixels. [w, h].
  function placePicture(width, height) {
    const w = Math.min(Math.floor(width), Math.floor((Math.floor(height) * 4) / 3));
    const h = Math.min(Math.floor(height), Math.floor((w * 3 + 2) / 4));
    return w >= SCREEN.width && h >= SCREEN.height ? [w, h] : [SCREEN.width, SCREEN.height];
  }
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement != null;
    // On-screen keys and the picture panel, beside or below the screen,
    // take their room first, measured beside a small screen (a large one
    // would squeeze them).
    canvas.style.width = SCREEN.width + 'px';
    canvas.style.height = SCREEN.height + 'px';
    const strip = document.getElementById('strip');
    const shown = [...strip.children].some((part) => !part.hidden);
    const beside = shown && stage.classList.contains('keys-beside');
    const width = (window.innerWidth - (beside ? strip.offsetWidth : 0)) * ratio;
    const height = (window.innerHeight - (!shown || beside ? 0 : strip.offsetHeight)) * ratio;
    // The line under the screen gives way when the screen would be more
    // than 5 % larger without it.
    hint.hidden = false;
    const withHint = placePicture(width, height - hint.offsetHeight * ratio);
    const without = placePicture(width, height);
    hint.hidden = full || without[1] > withHint[1] * 1.05;
    const [w, h] = hint.hidden ? without : withHint;
    canvas.style.width = w / ratio + 'px';
    canvas.style.height = h / ratio + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  // ---- the speaker: a square wave, started on the first key as browsers
  // require.
  let audio = null;
  let speaker = null;
  let keyed = false;  // a key has been pressed: the page may sound
  function startAudio() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
    }
    if (audio.state === 'suspended') audio.resume();
    quietAfter(0);
  }
  // The sound device is let go after two quiet seconds, as the desktop
  // closes it: a running AudioContext keeps the browser's audio service
  // busy (over 1 % of a core) even when silent.
  let quietTimer = null;
  function quietAfter(ms) {
    if (quietTimer) clearTimeout(quietTimer);
    quietTimer = setTimeout(() => {
      quietTimer = null;
      if (audio && !speaker && audio.state === 'running') audio.suspend();
    }, ms + 2000);
  }
  function sounding(ms) {
    if (audio.state === 'suspended') audio.resume();
    quietAfter(ms);
  }
  function square(hz) {
    const osc = audio.createOscillator();
    const gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = hz;
    gain.gain.value = 0.08;
    osc.connect(gain).connect(audio.destination);
    return osc;
  }

  // ---- the keyboard: keys as the PC keyboard gives them, one code (a
  // character's code point) or 0 and a scan code; the browser's own use of
  // them is held off.
  // The scan codes by the names the program's table gives them (page-keys.js).
  const SCAN = window.quillmereKeyTable.scan;
  const extended = {
    ArrowUp: SCAN.Up, ArrowDown: SCAN.Down, ArrowLeft: SCAN.Left, ArrowRight: SCAN.Right,
    PageUp: SCAN.PgUp, PageDown: SCAN.PgDn, Home: SCAN.Home, End: SCAN.End, Insert: SCAN.Ins, Delete: SCAN.Del,
  };
  for (let n = 1; n <= 10; ++n) extended['F' + n] = SCAN['F' + n];
  // The number pad: its digit with Num Lock on, its cursor key (none for
  // the 5) with Num Lock off, by the program's table.
  const PAD = window.quillmereKeyTable.numberPad;
  const keypadDigit = (code) => (code === 'NumpadDecimal' ? '.' : /^Numpad[0-9]$/.test(code) ? code.slice(6) : null);
  const keypadChars = { NumpadAdd: '+', NumpadSubtract: '-', NumpadMultiply: '*', NumpadDivide: '/' };
  const plain = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };

  const queue = [];
  let wake = null;

  function codesOf(e, numLock) {
    const digit = keypadDigit(e.code);
    if (digit !== null) {
      if (numLock) return [digit.charCodeAt(0)];
      return PAD[digit] === null ? null : [0, PAD[digit]];
    }
    if (e.code in keypadChars) return [keypadChars[e.code].charCodeAt(0)];
    if (e.code === 'NumpadEnter') return [13];
    if (e.key in extended) return [0, extended[e.key]];
    if (e.ctrlKey && !e.altKey && /^[a-zA-Z]$/.test(e.key)) return [e.key.toLowerCase().charCodeAt(0) - 96];
    if (e.key in plain) return [plain[e.key]];
    // A character key: its one character, whatever the layout (AltGr
    // types a letter on many).
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    if ([...e.key].length === 1 && ((!e.ctrlKey && !e.altKey) || altGraph) && !e.metaKey) {
      const c = e.key.codePointAt(0);
      if (c >= 32 && c !== 127 && !(c >= 128 && c < 160)) return [c];
    }
    return null;
  }

  window.addEventListener('keydown', (e) => {
    if (e.altKey && (e.key === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      toggleFullScreen();
      return;
    }
    const codes = codesOf(e, page.numLock);
    if (codes) {
      e.preventDefault();
      page.pushCodes(codes);
      page.emit('physicalkey', e);
    }
    // Once the program has the key: making the sound device takes a while,
    // and the page's key has opened it to sound by then.
    keyed = true;
    if (!audio || audio.state === 'suspended') setTimeout(startAudio, 0);
  });
  // Help, search and the like stay with the program.
  window.addEventListener('help', (e) => e.preventDefault());

  // ---- the drives: /drives/A ... /drives/D, each file a record of its own
  // in IndexedDB, keyed by its path. They are read in before the program
  // starts; a change is written through file by file, so two pages of the
  // program open at once never undo each other's saves.
  const DRIVES = '/drives';
  const SETTINGS = '/settings';  // the user's copies of program-disk files
  const KEPT = /^\/(drives\/[A-D]|settings)\/[^/]+$/;
  // Beside each kept file, under its path and this (a key no file has), the
  // time it was kept (ms since 1970): the archive of the drives dates its
  // files by it.
  const KEPT_AT = '/time';
  let database = null;
  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('quillmere', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  function readDrives(db) {
    return new Promise((resolve, reject) => {
      const files = [];
      const request = db.transaction('files').objectStore('files').openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) { resolve(files); return; }
        files.push([cursor.key, cursor.value]);
        cursor.continue();
      };
      request.onerror = () => reject(request.error);
    });
  }
  function mountDrives() {
    // Ask the browser to keep the drives even when it runs short of room.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    const FS = Module.FS;
    FS.mkdir(DRIVES);
    for (const letter of 'ABCD') FS.mkdir(DRIVES + '/' + letter);
    FS.mkdir(SETTINGS);
    Module.addRunDependency('drives');
    openDatabase()
      .then((db) => { database = db; return readDrives(db); })
      .then((files) => {
        for (const [name, data] of files) {
          // Only plain files of the four drives and the settings.
          if (typeof name !== 'string' || !KEPT.test(name) || !(data instanceof Uint8Array)) continue;
          try {
            FS.writeFile(name, data);
          } catch (err) {
            console.warn('quillmere: a kept file could not be read back', name, err);
          }
        }
      })
      .catch((err) => console.warn('quillmere: the saved pictures could not be read', err))
      .finally(() => Module.removeRunDependency('drives'));
  }
  // Every change to the storage and every reading of another page's change
  // runs in turn, never two at once.
  let storageTurn = Promise.resolve();
  function inTurn(work) {
    const done = storageTurn.then(work);
    storageTurn = done.catch(() => {});
    return done;
  }
  function storedFiles(names) {
    return new Promise((resolve, reject) => {
      const found = new Map();
      const tx = database.transaction('files');
      const store = tx.objectStore('files');
      for (const name of names) {
        const request = store.get(name);
        request.onsuccess = () => found.set(name, request.result instanceof Uint8Array ? request.result : null);
      }
      tx.oncomplete = () => resolve(found);
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
  }
  // Makes the files at the paths what the storage holds: a file it does not
  // hold is removed.
  function showStored(found) {
    const FS = Module.FS;
    for (const [name, data] of found) {
      if (!KEPT.test(name)) continue;
      try {
        if (data) FS.writeFile(name, data);
        else if (FS.analyzePath(name).exists) FS.unlink(name);
      } catch (err) {
        console.warn('quillmere: a kept file could not be shown as kept', name, err);
      }
    }
  }
  // With fresh paths, names another page may have taken since this page
  // read the drives (a recovery file's, an upload's): the storage is asked
  // in the same transaction, so of two pages writing one such name at once
  // only the first keeps it; the other is refused and shows that file.
  function writeThrough(paths, fresh = []) {
    return new Promise((resolve) => {
      if (!database) { resolve(0); return; }
      const FS = Module.FS;
      let tx;
      // A write the storage refused, or a fresh name it holds already: the
      // page shows what the storage holds, so a picture the program says
      // was not saved is not listed and the old one is there whole.
      let answered = false;
      let taken = false;
      const refused = (err) => {
        if (answered) return;
        answered = true;
        if (!taken) console.warn('quillmere: the browser did not keep the file', err);
        storedFiles(paths.filter((name) => KEPT.test(name)))
          .then(showStored)
          .catch((e) => console.warn('quillmere: the kept files could not be read again', e))
          .finally(() => resolve(0));
      };
      try {
        tx = database.transaction('files', 'readwrite');
        const store = tx.objectStore('files');
        const write = () => {
          for (const name of paths) {
            if (!KEPT.test(name)) continue;
            let data = null;
            // Listed in its folder, not only found by name: the browser's file
            // system can find a file by the name of one it replaced and that
            // has since been removed.
            const slash = name.lastIndexOf('/');
            const listed = FS.readdir(name.slice(0, slash)).includes(name.slice(slash + 1));
            try { if (listed) data = FS.readFile(name); } catch (e) { /* removed */ }
            if (data) {
              store.put(data, name);
              store.put(Date.now(), name + KEPT_AT);
            } else {
              store.delete(name);
              store.delete(name + KEPT_AT);
            }
          }
        };
        const asked = fresh.filter((name) => KEPT.test(name));
        let left = asked.length;
        if (!left) write();
        for (const name of asked) {
          const count = store.count(name);
          count.onsuccess = () => {
            taken = taken || count.result > 0;
            if (--left) return;
            if (taken) { tx.abort(); return; }
            try { write(); } catch (err) { refused(err); tx.abort(); }
          };
        }
      } catch (err) {
        refused(err);
        return;
      }
      tx.oncomplete = () => {
        // The other pages of the program read the change before their
        // next save, so a save over it asks "Overwrite?".
        if (drivesChannel) drivesChannel.postMessage({ paths });
        resolve(1);
      };
      tx.onerror = tx.onabort = () => refused(tx.error);
    });
  }

  // ---- another page's saves: told through a BroadcastChannel, and the
  // whole of the drives read again whenever this page comes back into view
  // (a message can be missed by a page the browser had put to sleep).
  // The program takes no key while the drives are being read again.
  const drivesChannel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('quillmere-drives') : null;
  let keysHeld = 0;
  function holdingKeys(work) {
    keysHeld += 1;
    return inTurn(work).catch((err) => console.warn('quillmere: another page\'s change could not be read', err))
      .finally(() => {
        keysHeld -= 1;
        if (!keysHeld && wake && queue.length) { const w = wake; wake = null; w(); }
      });
  }
  function readAgain(paths) {
    if (!database) return Promise.resolve();
    return storedFiles(paths.filter((name) => typeof name === 'string' && KEPT.test(name))).then(showStored);
  }
  function readAllAgain() {
    if (!database) return Promise.resolve();
    return readDrives(database).then((files) => {
      const found = new Map();
      const FS = Module.FS;
      for (const dir of [...'ABCD'].map((d) => DRIVES + '/' + d).concat([SETTINGS])) {
        // A save's hidden file is the program's own until it takes its name.
        for (const name of FS.readdir(dir)) if (!name.startsWith('.')) found.set(dir + '/' + name, null);
      }
      for (const [name, data] of files)
        if (typeof name === 'string' && KEPT.test(name) && data instanceof Uint8Array) found.set(name, data);
      showStored(found);
    });
  }
  if (drivesChannel) {
    drivesChannel.onmessage = (e) => {
      if (e.data && Array.isArray(e.data.paths)) holdingKeys(() => readAgain(e.data.paths));
    };
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && database) holdingKeys(readAllAgain);
  });

  // ---- the settings: a school's settings.json beside the page (optional),
  // then the start page's switches (settingsTexts above), handed to the
  // program as settings-file lines.
  let schoolSettings = {};
  function loadSettings() {
    Module.addRunDependency('settings');
    // (page-language.js asked for the file as the page started.)
    const asked = window.quillmereSchoolSettings ||
      fetch('settings.json', { cache: 'no-cache' }).then((r) => (r.ok ? r.json() : {}));
    asked
      .then((values) => { schoolSettings = values || {}; })
      .catch(() => {})
      .finally(() => Module.removeRunDependency('settings'));
  }

  // ---- the printer: each sheet an image at its paper's size in #printout,
  // shown only when printing; the end of a job opens the print dialog.
  const printout = document.getElementById('printout');
  const pageStyle = document.createElement('style');
  document.head.appendChild(pageStyle);
  let sheets = [];
  let printing = Promise.resolve();

  function sheetImage(grey, width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const c = canvas.getContext('2d');
    const image = c.createImageData(width, height);
    const rgba = image.data;
    for (let i = 0, j = 0; i < grey.length; ++i, j += 4) {
      rgba[j] = rgba[j + 1] = rgba[j + 2] = grey[i];
      rgba[j + 3] = 255;
    }
    c.putImageData(image, 0, 0);
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  }

  // ---- what the program calls, and what the page's other scripts use
  // (page-*.js): pushCodes is the one way a key reaches the program, on() /
  // emit() tell them what happens.
  const listeners = {};
  let shownImage = null;  // what the canvas shows, kept to copy changes into
  let shownBorder = '';
  const page = {
    // Key codes as the physical keyboard gives them (one code byte, or 0 and
    // a scan code), in order.
    pushCodes(codes) {
      this.keysAt = performance.now();
      queue.push(...codes);
      if (wake && !keysHeld) {
        const w = wake;
        wake = null;
        w();
      }
    },
    // The page is hidden or going away: the program keeps its unsaved work
    // in recovery files at once (page-keep.js asks).
    keepAsked: false,
    requestKeep() {
      this.keepAsked = true;
      if (wake) {
        const w = wake;
        wake = null;
        w();
      }
    },
    takeKeep() { const asked = this.keepAsked; this.keepAsked = false; return asked ? 1 : 0; },
    // True while another page's changes are being read in: the program
    // writes no recovery file then, which the reading could undo.
    readingDrives() { return keysHeld > 0; },
    // The scale rule, for the page's scripts and tests; fit() applies it.
    placePicture,
    fit() { fit(); },
    // The set's object names, told by the program (for page-help.js).
    objectNames: [],
    // A tap at (x, y) of the 320 x 200 screen, in its place among the keys:
    // one code above every key code (page-keys.js).
    pushTap(x, y) {
      const base = window.quillmereKeyTable.tapCodeBase;
      if (x >= 0 && x < SCREEN.width && y >= 0 && y < SCREEN.height) this.pushCodes([base + y * SCREEN.width + x]);
    },
    // For page scripts, inside a touch's or a click's own handler: the
    // sound may start now, as browsers require.
    allowSound() {
      keyed = true;
      startAudio();
    },
    on(name, fn) { (listeners[name] = listeners[name] || []).push(fn); },
    emit(name, ...args) { for (const fn of listeners[name] || []) fn(...args); },
    numLock: false,
    video: 0,
    videoBytes: 0,
    frames: 0,
    presentedAt: 0,
    keysAt: 0,
    firstWaitAt: 0,
    blocked: false,  // waiting for a key without a time limit
    waits: 0,  // times the program has waited for a key
    output: '',
    soundLog: [],
    played: 0,  // sounds that reached Web Audio
    finalRaster: null,
    done: false,

    setVideo(ptr, bytes) { this.video = ptr; this.videoBytes = bytes; },
    // The box (x, y, w, h) of the picture at rgba changed: only it is
    // copied and put on the canvas.
    present(rgba, border, x = 0, y = 0, w = SCREEN.width, h = SCREEN.height) {
      if (!shownImage) shownImage = context.createImageData(SCREEN.width, SCREEN.height);
      const heap = Module.HEAPU8;
      for (let row = y; row < y + h; ++row) {
        const at = (row * SCREEN.width + x) * 4;
        shownImage.data.set(heap.subarray(rgba + at, rgba + at + w * 4), at);
      }
      context.putImageData(shownImage, 0, 0, x, y, w, h);
      const colour = '#' + (border >>> 0).toString(16).padStart(6, '0');
      if (colour !== shownBorder) {
        shownBorder = colour;
        document.body.style.background = colour;
        stage.style.background = colour;
      }
      this.frames += 1;
      this.presentedAt = performance.now();
    },
    waitKeys(ms) {
      // The first wait for a key without a time limit: the main menu is up.
      if (ms < 0 && !this.firstWaitAt) this.firstWaitAt = performance.now();
      this.waits += 1;
      return new Promise((resolve) => {
        if (queue.length && !keysHeld) { resolve(); return; }
        let timer = null;
        this.blocked = ms < 0;
        wake = () => { if (timer !== null) clearTimeout(timer); this.blocked = false; resolve(); };
        if (ms >= 0) timer = setTimeout(() => { wake = null; resolve(); }, ms);
      });
    },
    takeKey() { return queue.length && !keysHeld ? queue.shift() : -1; },
    // Keys typed that the program has not taken yet, for tests.
    pending() { return queue.length; },
    audioState() { return audio ? audio.state : 'none'; },
    speaker(hz) {
      this.soundLog.push(hz ? 'on ' + hz : 'off');
      if (speaker) { speaker.stop(); speaker = null; }
      if (!audio && keyed && hz > 0) startAudio();
      if (!audio) return;
      if (hz <= 0) { quietAfter(0); return; }
      sounding(0);
      speaker = square(hz);
      speaker.start();
      this.played += 1;
    },
    tone(hz, ms) {
      this.soundLog.push('tone ' + hz + ' ' + ms);
      if (!audio && keyed) startAudio();
      if (!audio) return;
      sounding(ms);
      const osc = square(hz);
      osc.start();
      osc.stop(audio.currentTime + ms / 1000);
      this.played += 1;
    },
    // The key script is used up: what the screen, the canvas and the
    // speaker have done up to now, for tests.
    scriptDone(sounds) {
      this.finalRaster = Module.HEAPU8.slice(this.video, this.video + this.videoBytes);
      this.finalPixels = context.getImageData(0, 0, SCREEN.width, SCREEN.height).data;
      this.scriptSounds = sounds;
      this.done = true;
    },
    stdout(text) { this.output += text; console.log(text); },
    programEnded(status, text) {
      const note = (text ? text + '\n' : '') + 'The program has ended.';
      sessionStorage.setItem('quillmere-ended', note);
      this.ended = status;
      const url = new URL(location.href);
      url.searchParams.delete('set');
      // A printout still on its way is printed first.
      printing.then(() => location.replace(url.toString()));
    },
    // fresh: the paths that must be names the storage does not hold yet.
    commit(paths, fresh = []) { return inTurn(() => writeThrough(paths, fresh)); },
    // The settings as settings-file text: 0 the school's, 1 the start page's.
    settingsText(source) { return settingsTexts(schoolSettings)[source === 0 ? 0 : 1]; },
    schoolSettings() { return schoolSettings; },
    // The times the storage keeps for the files at the paths: a Map of path
    // to ms since 1970, without the files it keeps no time for.
    storedTimes(paths) {
      if (!database) return Promise.resolve(new Map());
      return inTurn(() => new Promise((resolve, reject) => {
        const found = new Map();
        const tx = database.transaction('files');
        const store = tx.objectStore('files');
        for (const name of paths) {
          const request = store.get(name + KEPT_AT);
          request.onsuccess = () => { if (Number.isFinite(request.result)) found.set(name, request.result); };
        }
        tx.oncomplete = () => resolve(found);
        tx.onerror = tx.onabort = () => reject(tx.error);
      }));
    },
    printBegin() {
      for (const img of printout.querySelectorAll('img')) URL.revokeObjectURL(img.src);
      printout.replaceChildren();
      sheets = [];
    },
    printSheet(ptr, width, height, inchesWide, inchesLong) {
      const grey = Module.HEAPU8.slice(ptr, ptr + width * height);
      pageStyle.textContent = `@page { size: ${inchesWide}in ${inchesLong}in; margin: 0; }`;
      sheets.push(sheetImage(grey, width, height).then((blob) => {
        const img = document.createElement('img');
        img.alt = 'Printed sheet';
        img.style.width = inchesWide + 'in';
        img.style.height = inchesLong + 'in';
        img.src = URL.createObjectURL(blob);
        return img;
      }));
    },
    printEnd(count) {
      if (!count) return;
      const pending = sheets;
      printing = printing.then(async () => {
        const images = await Promise.all(pending);
        printout.replaceChildren(...images);
        await Promise.all(images.map((img) => img.decode().catch(() => {})));
        this.printJobs += 1;
        // Out of the program's way: the dialog holds the page while open.
        await new Promise((resolve) => setTimeout(() => { window.print(); resolve(); }, 0));
      });
    },
    printJobs: 0,
    letterPaper() { return /-(US|CA)$/i.test(navigator.language || ''); },
    // The languages asked for, most wanted first, blank-separated: the
    // page's own (page-language.js), then the browser's.
    languages() {
      const own = window.quillmerePageLanguage ? [String(window.quillmerePageLanguage).replace('_', '-')] : [];
      return own.concat(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || '']).join(' ');
    },
    sceneSet() { return Number(set); },
    virtualClock() { return params.get('clock') === 'virtual'; },
    keyScript() { return typeof window.quillmereKeys === 'string' ? window.quillmereKeys : null; },
    // The video memory as it is now, for tests.
    raster() { return Module.HEAPU8.slice(this.video, this.video + this.videoBytes); },
  };

  window.Module = {
    qmPage: page,
    canvas,
    instantiateWasm: instantiateProgram,
    preRun: [mountDrives, loadSettings],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  window.quillmere = page;

  // The program disk is unpacked while the program's script loads.
  const preload = document.createElement('link');
  preload.rel = 'preload';
  preload.as = 'script';
  preload.href = 'quillmere.js';
  document.head.appendChild(preload);
  programDisk()
    .then((disk) => { window.Module.getPreloadedPackage = () => disk; },
      (err) => console.warn('quillmere: the program disk cannot be read', err))
    .then(() => {
      const script = document.createElement('script');
      script.src = 'quillmere.js';
      document.body.appendChild(script);
    });
  canvas.focus();
})();
