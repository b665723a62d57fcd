// SPDX-License-Identifier: GPL-3.0-or-later
// The start page's "For parents and teachers": whether the browser keeps the
// drives for good, and the switches, the settings of this browser under
// those of the school's settings.json. Loaded by page-app.js on the start
// page only.
'use strict';

(function () {
  const app = window.quillmereApp;

  // ---- persistent storage: without it the browser may clear the drives
  // when it runs short of room. Browsers grant it to an installed app, a
  // bookmarked site or one used often.
  const STORAGE_TEXT = {
    kept: 'Pictures and books are kept in this browser for good.',
    'may be cleared': 'The browser may clear pictures and books when it runs short of room: ' +
      'install the app (or bookmark the page) to keep them.',
    unknown: 'This browser cannot say whether it keeps pictures and books.',
  };
  async function askStorage() {
    const s = navigator.storage;
    if (!s || !s.persist || !s.persisted) return 'unknown';
    try {
      if (await s.persisted()) return 'kept';
      return (await s.persist()) ? 'kept' : 'may be cleared';
    } catch (err) {
      return 'unknown';
    }
  }
  app.storageAsked = askStorage().then((state) => {
    app.storage = state;
    const line = document.getElementById('storage-status');
    if (line) line.textContent = STORAGE_TEXT[state];
    return state;
  });

  // ---- the switches: one row per setting the browser build follows. A
  // setting the school's settings.json names is shown as the school set it,
  // and only the school changes it.
  const SWITCHES = [
    { name: 'bright', label: 'Colours', values: [['', 'As the monitor showed them'], ['on', 'Bright']] },
    { name: 'paper', label: 'Paper', values: [['', 'As the browser\'s language'], ['letter', 'Letter'], ['a4', 'A4']] },
    { name: 'quit', label: 'The child can end the program', values: [['', 'Yes'], ['off', 'No']] },
    { name: 'save', label: 'Saving', values: [['', 'On'], ['off', 'Off']] },
    { name: 'print', label: 'Printing', values: [['', 'On'], ['off', 'Off']] },
    { name: 'prints-per-minute', label: 'Printouts a minute', values: [['', 'No limit'], ['1', '1'], ['2', '2'], ['5', '5']] },
  ];
  const KEY = 'quillmere-switches';
  function switches() {
    try {
      const v = JSON.parse(localStorage.getItem(KEY) || '{}');
      return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
    } catch (e) {
      return {};
    }
  }
  function word(v) { return v === true ? 'on' : v === false ? 'off' : String(v); }

  async function schoolSettings() {
    try {
      const r = await fetch('settings.json', { cache: 'no-cache' });
      const v = r.ok ? await r.json() : {};
      return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
    } catch (e) {
      return {};
    }
  }

  const form = document.getElementById('switches');
  if (form) {
    schoolSettings().then((school) => {
      const mine = switches();
      for (const s of SWITCHES) {
        const id = 'switch-' + s.name;
        const label = document.createElement('label');
        label.htmlFor = id;
        label.textContent = s.label;
        const select = document.createElement('select');
        select.id = id;
        select.name = s.name;
        for (const [value, text] of s.values) select.add(new Option(text, value));
        if (s.name in school) {
          const set = word(school[s.name]);
          if (![...select.options].some((o) => o.value === set)) select.add(new Option(set, set));
          select.value = set;
          select.disabled = true;
        } else {
          select.value = s.name in mine ? word(mine[s.name]) : '';
          if (select.selectedIndex < 0) select.value = '';
        }
        select.addEventListener('change', () => {
          const now = switches();
          if (select.value) now[s.name] = select.value;
          else delete now[s.name];
          localStorage.setItem(KEY, JSON.stringify(now));
        });
        form.append(label, select);
        if (select.disabled) {
          const note = document.createElement('span');
          note.className = 'school';
          note.textContent = 'set by the school';
          form.append(note);
        }
      }
    });
  }

})();
