// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing lost when the page goes: a tab hidden (switched away from, the
// browser minimised, a phone's screen turned off) or closed may never come
// back, so the program keeps its unsaved picture and book in recovery files
// on its drives (KEPT0001 ...) as soon as it happens. The program then goes
// on as before; the file chooser lists the recovery files next time.
(function () {
  const page = window.quillmere;
  if (!page) return;
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') page.requestKeep();
  });
  window.addEventListener('pagehide', () => page.requestKeep());
})();
