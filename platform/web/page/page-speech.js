// SPDX-License-Identifier: GPL-3.0-or-later
// Reading aloud in the browser: the program's words spoken through the
// browser's own voice (speechSynthesis), each new utterance in place of the
// one still speaking. A "Read aloud" switch on the start page turns it on
// and off; the choice is kept in the browser. In a language other than
// English the words are read by a voice of the device whose language is
// theirs, or not at all: a child hears no Ukrainian read with English
// sounds. The start page tells the parent, under "For parents and
// teachers", when the device has no voice for the language chosen.
'use strict';

(function () {
  const KEPT = 'quillmere-read-aloud';
  function readAloud() {
    try { return localStorage.getItem(KEPT) !== 'off'; } catch (e) { return true; }
  }
  function keep(on) {
    try { localStorage.setItem(KEPT, on ? 'on' : 'off'); } catch (e) { /* kept for this page only */ }
  }
  const voice = window.speechSynthesis || null;

  // The device's voice for a BCP 47 tag: one of exactly that language and
  // region, else of the language in a region the browser asks for, else of
  // the language; null when there is none. English keeps the browser's own
  // choice (undefined: no voice is set).
  function voiceFor(tag) {
    if (!voice || /^en(-|$)/i.test(tag)) return undefined;
    const voices = voice.getVoices ? voice.getVoices() : [];
    const norm = (lang) => String(lang || '').replace(/_/g, '-').toLowerCase();
    const want = norm(tag);
    const language = want.split('-')[0];
    const same = voices.filter((v) => norm(v.lang).split('-')[0] === language);
    const asked = (navigator.languages || []).map(norm);
    return same.find((v) => norm(v.lang) === want) || same.find((v) => asked.includes(norm(v.lang))) ||
      same[0] || null;
  }
  // The page's language (page-language.js: the school's, the start page's
  // switch or the browser's), or else the browser's languages, choose:
  // [tag, name] from the program's table.
  function chosenLanguage() {
    const table = (window.quillmereKeyTable && window.quillmereKeyTable.speech) || {};
    let code = 'en';
    const own = window.quillmerePageLanguage ? [window.quillmerePageLanguage] : [];
    for (const tag of own.concat(navigator.languages || [navigator.language || ''])) {
      const t = String(tag).replace('-', '_');
      const found = Object.keys(table).find((c) => c.toLowerCase() === t.toLowerCase()) ||
        Object.keys(table).find((c) => c.split('_')[0] === t.split('_')[0].toLowerCase());
      if (found) { code = found; break; }
    }
    return table[code] ? [table[code].lang, table[code].name] : ['en', 'English'];
  }

  // ---- the start page: the switch under the choices.
  const start = document.getElementById('start');
  if (start && !start.hidden) {
    const label = document.createElement('label');
    label.className = 'read-aloud';
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'read-aloud';
    box.checked = readAloud();
    box.addEventListener('change', () => keep(box.checked));
    label.append(box, ' Read aloud');
    if (!voice) {
      box.disabled = true;
      label.title = 'This browser has no voice to read with';
    }
    start.querySelector('.choices').after(label);
    // Under "For parents and teachers": whether the device can read the
    // language chosen aloud (its voices may come a moment later).
    const parents = document.getElementById('for-parents');
    if (parents && voice) {
      const note = document.createElement('p');
      note.id = 'voice-note';
      note.hidden = true;
      parents.append(note);
      const tell = () => {
        const [tag, name] = chosenLanguage();
        const none = voiceFor(tag) === null;
        note.hidden = !none;
        note.textContent = none ? 'This device has no voice for ' + name + ': the program will not read aloud in it.' : '';
      };
      tell();
      if (voice.addEventListener) voice.addEventListener('voiceschanged', tell);
      document.addEventListener('change', tell);
    }
    return;
  }

  // ---- the program: Module.qmPage.say(text) for each utterance, "" to stop.
  const page = window.quillmere;
  if (!page) return;
  const on = readAloud();
  // The language the program's words are in (Module.qmPage.speechLanguage).
  let lang = 'en';
  page.speechLanguage = (tag) => { lang = String(tag || 'en'); };
  page.canSpeak = () => voice != null;
  page.say = (text) => {
    if (!voice || !on) return;
    voice.cancel();
    if (!text) return;
    const chosen = voiceFor(lang);
    if (chosen === null) return;
    const utterance = new SpeechSynthesisUtterance(text);
    utterance.lang = lang;
    if (chosen) utterance.voice = chosen;
    // A child's pace, a bright voice.
    utterance.rate = 0.85;
    utterance.pitch = 1.2;
    voice.speak(utterance);
  };
})();
