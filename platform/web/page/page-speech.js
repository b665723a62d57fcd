// SPDX-License-Identifier: GPL-3.0-or-later
// Reading aloud in the browser: the program's words spoken through the
// browser's own voice (speechSynthesis), each new utterance in place of the
// one still speaking. A "Read aloud" switch on the start page turns it on
// and off; the choice is kept in the browser.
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
    return;
  }

  // ---- the program: Module.qmPage.say(text) for each utterance, "" to stop.
  const page = window.quillmere;
  if (!page) return;
  const on = readAloud();
  page.canSpeak = () => voice != null;
  page.say = (text) => {
    if (!voice || !on) return;
    voice.cancel();
    if (!text) return;
    const utterance = new SpeechSynthesisUtterance(text);
    utterance.lang = 'en';
    // A child's pace, a bright voice.
    utterance.rate = 0.85;
    utterance.pitch = 1.2;
    voice.speak(utterance);
  };
})();
