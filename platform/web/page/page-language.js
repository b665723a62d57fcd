// SPDX-License-Identifier: GPL-3.0-or-later
// The page in the program's language: the one the school's settings.json
// names, else the one the start page's switch chose, else the first of the
// browser's languages the page has texts for (page-texts.js, from
// po/page-LANG.po), else English, as page-speech.js and the program
// choose. The school's file comes from the server after the page has its
// words, so its language is kept in this browser for the next start; the
// start page, where no program runs yet, starts again at once in it. Every text of the page (a text of its own, or a
// button's tip, label or picture's name) that is one of the English texts
// of page-texts.js shows in that language, now and whenever a page script
// puts it there; a text with a name in it (%s) keeps the name. In English
// nothing is touched.
'use strict';

(function () {
  const TEXTS = window.quillmerePageTexts || {};
  // The language the start page's switch chose ('' for the browser's).
  function switched() {
    try { return (JSON.parse(localStorage.getItem('quillmere-switches') || '{}') || {}).language || ''; } catch (e) { return ''; }
  }
  // The catalogue's code for a language tag ("pt-BR" and "pt" are
  // "pt_BR"), "en" for English, null for a language without texts.
  function known(tag) {
    if (typeof tag !== 'string' || !tag) return null;
    const wanted = tag.replace('-', '_').toLowerCase();
    if (wanted === 'en' || wanted.startsWith('en_')) return 'en';
    const codes = Object.keys(TEXTS);
    return codes.find((c) => c.toLowerCase() === wanted) ||
      codes.find((c) => c.split('_')[0].toLowerCase() === wanted.split('_')[0]) || null;
  }
  const SCHOOL = 'quillmere-school-language';
  function kept() {
    try { return localStorage.getItem(SCHOOL) || ''; } catch (e) { return ''; }
  }
  function decided() {
    let chosen = known(kept()) || known(switched());
    for (const tag of navigator.languages || [navigator.language]) chosen = chosen || known(tag);
    return chosen || 'en';
  }
  const language = decided();
  window.quillmerePageLanguage = language;

  // The school's language as its settings.json names it now (none when the
  // file names none; the one kept stays when the server cannot be asked).
  // (Asked for once: the program's settings take the same answer,
  // window.quillmereSchoolSettings, null when there was none to be had.)
  const school = fetch('settings.json', { cache: 'no-cache' })
    .then((r) => (r.ok ? r.json() : {}))
    .catch(() => null);
  window.quillmereSchoolSettings = school;
  school
    .then((values) => {
      if (values === null) return;
      // (Named exactly, as the program takes it: a code of its table.)
      const v = values && typeof values === 'object' ? values.language : null;
      const named = typeof v === 'string' && (v === 'en' || Object.hasOwn(TEXTS, v)) ? v : null;
      if ((named || '') === kept()) return;
      try {
        if (named) localStorage.setItem(SCHOOL, named);
        else localStorage.removeItem(SCHOOL);
      } catch (e) { return; }
      if (!new URLSearchParams(location.search).has('set') && decided() !== language) location.reload();
    })
    .catch(() => {});
  const words = TEXTS[language];
  if (language === 'en' || !words) return;
  document.documentElement.lang = language.replace('_', '-');

  const exact = new Map();
  const patterns = [];
  const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  for (const [english, text] of Object.entries(words)) {
    if (english.includes('%s')) patterns.push([new RegExp('^' + english.split('%s').map(escape).join('(.+?)') + '$'), text]);
    else exact.set(english, text);
  }
  // A text in the page's language, or null when it is none of the page's.
  function translated(text) {
    const plain = text.replace(/\s+/g, ' ').trim();
    if (!plain) return null;
    if (exact.has(plain)) return exact.get(plain);
    for (const [pattern, into] of patterns) {
      const m = pattern.exec(plain);
      let i = 1;
      if (m) return into.replace(/%s/g, () => m[i++]);
    }
    return null;
  }
  const ATTRIBUTES = ['title', 'aria-label', 'alt', 'placeholder'];
  function textNode(node) {
    const text = translated(node.nodeValue);
    if (text === null) return;
    const [, before, , after] = /^(\s*)([\s\S]*?)(\s*)$/.exec(node.nodeValue);
    if (before + text + after !== node.nodeValue) node.nodeValue = before + text + after;
  }
  function attribute(element, name) {
    const value = element.getAttribute(name);
    const text = value === null ? null : translated(value);
    if (text !== null && text !== value) element.setAttribute(name, text);
  }
  function all(root) {
    if (root.nodeType === Node.TEXT_NODE) return textNode(root);
    if (root.nodeType !== Node.ELEMENT_NODE) return;
    // The program's own output (the end's report) stays as it is.
    if (root.closest('script, style, #ended')) return;
    for (const name of ATTRIBUTES) attribute(root, name);
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.nodeType === Node.TEXT_NODE) textNode(node);
      else for (const name of ATTRIBUTES) attribute(node, name);
    }
  }
  all(document.body);
  new MutationObserver((changes) => {
    for (const c of changes) {
      if (c.type === 'childList') c.addedNodes.forEach(all);
      else if (c.type === 'characterData') textNode(c.target);
      else attribute(c.target, c.attributeName);
    }
  }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true,
    attributeFilter: ATTRIBUTES });
})();
