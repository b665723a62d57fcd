// SPDX-License-Identifier: GPL-3.0-or-later
// The page as an installed, offline web app: the service worker that keeps
// the site, and while the child may not end the program, a question before
// the tab closes. The start page's part for parents (whether the browser
// keeps the drives for good, and the switches) is page-parents.js, loaded
// only there.
'use strict';

(function () {
  const app = {
    // 'kept' (the browser keeps the drives for good), 'may be cleared' or
    // 'unknown' (no storage manager), once the start page has asked.
    storage: null,
    worker: null,  // the service worker's registration, once made
  };
  window.quillmereApp = app;

  // ---- the service worker: the site starts and runs with no network after
  // its first visit; a new version is fetched in the background and used
  // from the next start.
  // Registered once the page has loaded and the program has started, so its
  // files come first and the service worker finds them in the browser's
  // cache instead of fetching them again.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    app.worker = new Promise((resolve) => {
      const register = () => navigator.serviceWorker.register('sw.js').then(resolve, (err) => {
        console.warn('quillmere: the page cannot be kept for offline use', err);
        resolve(null);
      });
      const loaded = new Promise((done) => {
        if (document.readyState === 'complete') done();
        else window.addEventListener('load', done, { once: true });
      });
      const program = window.Module ? new Promise((done) => {
        window.Module.postRun = [].concat(window.Module.postRun || [], done);
      }) : null;
      Promise.all([loaded, program]).then(register);
    });
  }

  // ---- the start page's part for parents.
  const start = document.getElementById('start');
  if (start && !start.hidden) {
    const style = document.createElement('link');
    style.rel = 'stylesheet';
    style.href = 'page-parents.css';
    document.head.appendChild(style);
    const script = document.createElement('script');
    script.src = 'page-parents.js';
    document.body.appendChild(script);
  }

  // ---- while the child may not end the program, closing the tab or the
  // app's window asks first (the browser's own question).
  const page = window.quillmere;
  if (page && page.schoolSettings) {
    const locked = () => {
      const school = page.schoolSettings() || {};
      let own = {};
      try { own = JSON.parse(localStorage.getItem('quillmere-switches') || '{}') || {}; } catch (e) { /* none */ }
      const value = 'quit' in school ? school.quit : own.quit;
      return value === false || (typeof value === 'string' && ['off', 'no', 'false', '0'].includes(value.toLowerCase()));
    };
    window.addEventListener('beforeunload', (e) => {
      if (page.ended === undefined && locked()) {
        e.preventDefault();
        e.returnValue = '';
      }
    });
  }
})();
