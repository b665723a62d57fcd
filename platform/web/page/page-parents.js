// SPDX-License-Identifier: GPL-3.0-or-later
// The start page's "For parents and teachers": whether the browser keeps the
// drives for good, the switches, the settings of this browser under those
// of the school's settings.json, and what of those settings the program
// does not use. Loaded by page-app.js on the start page only.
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

  // ---- the saves this tablet keeps for a class drive until they can be
  // sent (page-drives.js): what they are, and when each was made.
  const outboxBox = document.getElementById('outbox-status');
  async function showOutbox() {
    const drives = window.quillmereDrives;
    if (!outboxBox || !drives) return;
    const saves = (await drives.waiting().catch(() => [])).filter((save) => save.method !== 'DELETE');
    outboxBox.replaceChildren();
    outboxBox.hidden = !saves.length;
    if (!saves.length) return;
    const heading = document.createElement('p');
    heading.textContent = saves.length === 1 ? 'One save waits on this tablet to be sent to the class drive:'
      : `${saves.length} saves wait on this tablet to be sent to the class drive:`;
    const ul = document.createElement('ul');
    for (const save of saves) {
      const li = document.createElement('li');
      const url = new URL(save.url);
      const name = decodeURIComponent(url.pathname.slice(url.pathname.lastIndexOf('/') + 1));
      li.textContent = `${name} in ${decodeURIComponent(url.pathname.slice(0, url.pathname.lastIndexOf('/') + 1))},` +
        ` saved ${new Date(save.at).toLocaleString()}`;
      ul.appendChild(li);
    }
    const note = document.createElement('p');
    note.textContent = 'They are sent when the network is back. A save whose name another has taken meanwhile ' +
      'is sent under a new name (kept0001 ...), so no picture is lost.';
    outboxBox.append(heading, ul, note);
  }
  app.outboxShown = showOutbox();
  if (window.quillmereDrives) window.quillmereDrives.on(() => { app.outboxShown = showOutbox(); });

  // ---- the switches: one row per setting the browser build follows. A
  // setting the school's settings.json names is shown as the school set it,
  // and only the school changes it.
  const SWITCHES = [
    { name: 'bright', label: 'Colours', values: [['', 'As the monitor showed them'], ['on', 'Bright']] },
    { name: 'language', label: 'Language', values: [['', 'As the browser\'s language'],
      ...Object.entries((window.quillmereKeyTable && window.quillmereKeyTable.speech) || {}).map(([code, l]) => [code, l.name])] },
    { name: 'paper', label: 'Paper', values: [['', 'As the browser\'s language'], ['letter', 'Letter'], ['a4', 'A4']] },
    { name: 'quit', label: 'The child can end the program', values: [['', 'Yes'], ['off', 'No']] },
    { name: 'save', label: 'Saving', values: [['', 'On'], ['off', 'Off']] },
    { name: 'print', label: 'Printing', values: [['', 'On'], ['off', 'Off']] },
    { name: 'prints-per-minute', label: 'Printouts a minute', values: [['', 'No limit'], ['1', '1'], ['2', '2'], ['5', '5']] },
    { name: 'picture-panel', label: 'Choices as pictures', values: [['', 'Where there is room, and with the keys'], ['on', 'Always'], ['off', 'Never']] },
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

  // The school's settings.json: {values, problem}, values {} when there is
  // none or it is not a list of names and values (problem then says why).
  async function schoolSettings() {
    let r;
    try {
      r = await fetch('settings.json', { cache: 'no-cache' });
    } catch (e) {
      return { values: {} };
    }
    if (!r.ok) return { values: {} };
    let v;
    try {
      v = await r.json();
    } catch (e) {
      return { values: {}, problem: 'settings.json is not JSON, so none of it is used: ' + e.message };
    }
    if (v && typeof v === 'object' && !Array.isArray(v)) return { values: v };
    return { values: {}, problem: 'settings.json is not a list of names and values, so none of it is used' };
  }

  const form = document.getElementById('switches');
  const read = schoolSettings();
  if (form) {
    read.then(({ values: school }) => {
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

  // ---- what of the settings this browser does not use, told in the part
  // for parents when it is opened: the program itself checks the settings
  // as it would read them (loaded for this, not run), so the panel says
  // what the program would say. At most MAX_SAID lines, each at most
  // LINE_CHARS, then how many more.
  const MAX_SAID = 5;
  const LINE_CHARS = 200;
  const ANSWER_BYTES = 64 * 1024;
  // The program is loaded once, for the settings check and the drive check.
  let loading = null;
  const program = () => loading || (loading = loadProgram());
  async function loadProgram() {
    const disk = await window.quillmereDisk();
    return new Promise((resolve, reject) => {
      window.Module = {
        noInitialRun: true,
        getPreloadedPackage: () => disk,
        instantiateWasm: window.quillmereInstantiate,
        onRuntimeInitialized() { resolve(window.Module); },
        onAbort: (why) => reject(new Error(String(why))),
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
      };
      const script = document.createElement('script');
      script.src = 'quillmere.js';
      script.onerror = () => reject(new Error('the program could not be loaded'));
      document.body.appendChild(script);
    });
  }
  // Texts copied into the program's memory as C strings (the caller frees
  // each).
  function inProgram(M, texts) {
    return texts.map((text) => {
      const size = M.lengthBytesUTF8(text) + 1;
      const at = M._malloc(size);
      M.stringToUTF8(text, at, size);
      return at;
    });
  }
  function unusedSettings(M, texts) {
    const strings = inProgram(M, [...texts, location.origin]);
    const out = M._malloc(ANSWER_BYTES);
    try {
      const count = M._qm_web_unused_settings(strings[0], strings[1], strings[2], out, ANSWER_BYTES);
      return { count, lines: count ? M.UTF8ToString(out).split('\n') : [] };
    } finally {
      for (const at of strings) M._free(at);
      M._free(out);
    }
  }
  // The page's own address: a set other than the three.
  function addressProblems() {
    const set = new URLSearchParams(location.search).get('set');
    return set === null || set === '' ? [] : [`The address asks for set "${set}": the sets are 1, 2 and 3`];
  }
  // problems: the lines to tell, total: how many there are (more when the
  // program's answer was cut).
  function showProblems(box, problems, total) {
    box.replaceChildren();
    box.hidden = !total;
    if (!total) return;
    const heading = document.createElement('p');
    heading.textContent = 'Settings that are not used:';
    const ul = document.createElement('ul');
    for (const text of problems.slice(0, MAX_SAID)) {
      const li = document.createElement('li');
      li.textContent = text.length > LINE_CHARS ? text.slice(0, LINE_CHARS - 1) + '\u2026' : text;
      ul.appendChild(li);
    }
    if (total > MAX_SAID) {
      const li = document.createElement('li');
      li.textContent = `... and ${total - MAX_SAID} more.`;
      ul.appendChild(li);
    }
    box.append(heading, ul);
  }
  const details = document.getElementById('for-parents');
  const box = document.getElementById('settings-problems');
  if (details && box) {
    let checked = null;
    const check = async () => {
      const { values, problem } = await read;
      const problems = problem ? [problem] : [];
      problems.push(...addressProblems());
      let cut = 0;
      try {
        const { count, lines } = unusedSettings(await program(), window.quillmereSettings.texts(values));
        problems.push(...lines);
        cut = count - lines.length;
      } catch (e) {
        problems.push('The settings could not be checked: ' + String(e.message || e));
      }
      showProblems(box, problems, problems.length + cut);
      app.settingsChecked = problems.length + cut;
    };
    details.addEventListener('toggle', () => {
      if (details.open && !checked) checked = check();
    });
  }

  // ---- "Check the class drive", for each drive setting that is a folder
  // of this server: the program runs the same check as the desktop's
  // --check-drive (simultaneous saves of one new name, a save held to a
  // version no longer there, the listing's ETags) and its sentences are
  // shown. One check at a time, each within CHECK_MS.
  const CHECK_MS = 120000;
  const VERDICTS = ['keeps saves apart', 'loses saves', 'unreachable'];
  app.driveChecks = {};
  // Its sentences are in the program's language: the school's settings
  // (school), the start page's switches, the browser's languages.
  async function checkDrive(value, school) {
    const M = await program();
    M.qmPage = window.quillmereDrives.checkPage(Date.now() + CHECK_MS);
    const languages = (navigator.languages || [navigator.language]).filter(Boolean).join(' ');
    const strings = inProgram(M, [value, location.origin, ...window.quillmereSettings.texts(school), languages]);
    const out = M._malloc(ANSWER_BYTES);
    try {
      const verdict = await M.ccall('qm_web_check_drive', 'number',
        ['number', 'number', 'number', 'number', 'number', 'number', 'number'], [...strings, out, ANSWER_BYTES],
        { async: true });
      return { verdict: VERDICTS[verdict] || 'unreachable', text: M.UTF8ToString(out) };
    } finally {
      for (const at of strings) M._free(at);
      M._free(out);
    }
  }
  if (details && box && window.quillmereDrives) {
    read.then(({ values: school }) => {
      const named = school && typeof school === 'object' ? school : {};
      const drives = { ...switches(), ...named };
      const folders = Object.entries(drives).filter(([name, value]) => /^drive-[a-d]$/.test(name) &&
        typeof value === 'string' && (/^\/[^/]/.test(value) || value.startsWith(location.origin + '/')));
      if (!folders.length) return;
      const part = document.createElement('div');
      part.id = 'drive-checks';
      const buttons = [];
      let busy = false;
      for (const [name, value] of folders.sort()) {
        const letter = name.slice(-1);
        const row = document.createElement('div');
        const button = document.createElement('button');
        button.type = 'button';
        button.id = 'check-drive-' + letter;
        button.textContent = `Check the class drive (${letter.toUpperCase()}: ${value})`;
        const said = document.createElement('p');
        said.id = 'drive-check-' + letter;
        said.setAttribute('role', 'status');
        said.style.whiteSpace = 'pre-line';
        button.addEventListener('click', async () => {
          if (busy) return;
          busy = true;
          for (const b of buttons) b.disabled = true;
          said.textContent = `Checking ${value}: this takes up to ${CHECK_MS / 60000} minutes ...`;
          app.driveChecks[letter] = undefined;
          let result;
          try {
            result = await checkDrive(value, named);
          } catch (e) {
            result = { verdict: 'unreachable', text: 'The drive could not be checked: ' + String(e.message || e) };
          }
          said.textContent = result.text;
          app.driveChecks[letter] = result.verdict;
          busy = false;
          for (const b of buttons) b.disabled = false;
        });
        buttons.push(button);
        row.append(button, said);
        part.appendChild(row);
      }
      box.before(part);
    });
  }
})();
