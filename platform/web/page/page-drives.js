// SPDX-License-Identifier: GPL-3.0-or-later
// A class's drive on the page's own server (a WebDAV share beside the
// site): the program's exchanges with it go through fetch here, on the same
// origin only, with the browser's own authentication, each within a
// time-out and a bound on its answer.
//
// Without a network a save is not lost: it goes into an outbox in this
// browser (IndexedDB) with its condition (only a new name, or only over the
// version the child was asked about), the child is told that it is kept on
// this tablet, and the outbox is sent when the page starts, when the
// network comes back and when the page comes back into view. A save whose
// condition fails when it is sent goes under a fresh free name (kept0001
// ...), never over another child's picture. Meanwhile the drive's listing
// and files are answered from this tablet's copy of what the server last
// gave, with the outbox's saves in it.
'use strict';

(function () {
  const TIME_OUT_MS = 20000;
  // The most saves the outbox holds, and the most bytes of one.
  const OUTBOX_LIMIT = 200;
  const SAVE_LIMIT = 1 << 20;
  // The fresh names tried for a save whose condition failed when sent.
  const FRESH_NAMES = 200;
  // The outbox's last sends remembered for the page (its tests, a look).
  const SENT_KEPT = 50;
  const KEPT_WORDS = 'Kept on this tablet until the network is back.';

  // ---- the outbox and the tablet's copy, in a database of their own.
  let opened = null;
  function database() {
    if (!opened) {
      opened = new Promise((resolve, reject) => {
        const request = indexedDB.open('quillmere-outbox', 1);
        request.onupgradeneeded = () => {
          request.result.createObjectStore('outbox', { autoIncrement: true });
          request.result.createObjectStore('copies');
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    }
    return opened;
  }
  // Runs work(store...) in one transaction; its result once it is done.
  async function stores(names, mode, work) {
    const db = await database();
    return new Promise((resolve, reject) => {
      const tx = db.transaction(names, mode);
      let result;
      Promise.resolve(work(...names.map((n) => tx.objectStore(n)))).then((r) => { result = r; }, reject);
      tx.oncomplete = () => resolve(result);
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
  }
  const asked = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  // The outbox's saves in the order they were made: [{key, url, condition, body, at, etag}].
  function waiting() {
    return stores(['outbox'], 'readonly', async (outbox) => {
      const [keys, values] = await Promise.all([asked(outbox.getAllKeys()), asked(outbox.getAll())]);
      return keys.map((key, i) => ({ key, ...values[i] }));
    });
  }
  // How many wait, also noted in localStorage so that a page that never
  // used a class drive (or whose outbox is empty) opens no database for it.
  const WAITING_NOTE = 'quillmere-outbox-waiting';
  function noted() {
    try { return Number(localStorage.getItem(WAITING_NOTE)) || 0; } catch (e) { return 0; }
  }
  let outboxSize = noted();
  function note(size) {
    outboxSize = size;
    try {
      if (size > 0) localStorage.setItem(WAITING_NOTE, String(size));
      else localStorage.removeItem(WAITING_NOTE);
    } catch (e) { /* kept in memory only */ }
  }

  // ---- one exchange with the server.
  function sameOrigin(url) {
    try {
      const u = new URL(url, location.href);
      return u.origin === location.origin && /^https?:$/.test(u.protocol) ? u.href : null;
    } catch (e) {
      return null;
    }
  }
  function parseHeaders(text) {
    return text.split('\n').filter(Boolean).map((line) => {
      const colon = line.indexOf(':');
      return [line.slice(0, colon).trim(), line.slice(colon + 1).trim()];
    });
  }
  // { status, etag, body, offline }: status 0 with offline when the browser
  // had no network, status 0 alone for a time-out or an answer too large.
  async function send(method, url, headers, body, limit, timeOut = TIME_OUT_MS) {
    const answer = { status: 0, etag: '', body: new Uint8Array(0), offline: false };
    const where = sameOrigin(url);
    if (!where) return answer;
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeOut);
    try {
      const r = await fetch(where, {
        method, headers, body: ['GET', 'DELETE'].includes(method) || !body.length ? undefined : body,
        credentials: 'same-origin', cache: 'no-store', redirect: 'error', signal: abort.signal,
      });
      const length = Number(r.headers.get('Content-Length'));
      if (length > limit) { abort.abort(); return answer; }
      const bytes = new Uint8Array(await readBounded(r, limit));
      answer.status = r.status;
      answer.etag = r.headers.get('ETag') || '';
      answer.body = bytes;
    } catch (err) {
      answer.status = 0;
      answer.body = new Uint8Array(0);
      answer.offline = !abort.signal.aborted && (err instanceof TypeError || navigator.onLine === false);
    } finally {
      clearTimeout(timer);
    }
    return answer;
  }
  async function readBounded(response, limit) {
    if (!response.body) return new ArrayBuffer(0);
    const reader = response.body.getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) { reader.cancel(); throw new RangeError('the answer is too large'); }
      parts.push(value);
    }
    const all = new Uint8Array(total);
    let at = 0;
    for (const p of parts) { all.set(p, at); at += p.length; }
    return all.buffer;
  }
  const header = (headers, name) => {
    const found = headers.find(([n]) => n.toLowerCase() === name.toLowerCase());
    return found ? found[1] : null;
  };
  const folderOf = (url) => url.slice(0, url.lastIndexOf('/') + 1);
  const nameOf = (url) => decodeURIComponent(url.slice(url.lastIndexOf('/') + 1));
  const keptTag = (key) => '"kept-' + key + '"';

  // ---- the listing: the server's answer (a multistatus), and the same
  // with the outbox's saves in it for when there is no network.
  function listedNames(xml, folder) {
    const doc = new DOMParser().parseFromString(new TextDecoder().decode(xml), 'application/xml');
    const names = new Map();
    for (const response of doc.getElementsByTagNameNS('DAV:', 'response')) {
      const href = response.getElementsByTagNameNS('DAV:', 'href')[0];
      if (!href) continue;
      let url;
      try { url = new URL(href.textContent.trim(), folder).href; } catch (e) { continue; }
      if (url !== folder && folderOf(url) === folder) names.set(nameOf(url).toLowerCase(), { url, response });
    }
    return { doc, names };
  }
  // The listing xml of folder with changes made to it: each {url, method,
  // etag, length}, a PUT's file listed with its version, a DELETE's gone.
  function amended(xml, folder, changes) {
    const { doc, names } = listedNames(xml, folder);
    const root = doc.documentElement;
    const prefix = root.prefix ? root.prefix + ':' : '';
    const element = (name, text) => {
      const e = doc.createElementNS('DAV:', prefix + name);
      if (text !== undefined) e.textContent = text;
      return e;
    };
    for (const change of changes) {
      if (folderOf(change.url) !== folder) continue;
      const old = names.get(nameOf(change.url).toLowerCase());
      if (old) old.response.remove();
      names.delete(nameOf(change.url).toLowerCase());
      if (change.method === 'DELETE') continue;
      const response = element('response');
      const propstat = element('propstat');
      const prop = element('prop');
      prop.append(element('getetag', change.etag), element('getcontentlength', String(change.length)),
        element('resourcetype'));
      propstat.append(prop, element('status', 'HTTP/1.1 200 OK'));
      response.append(element('href', new URL(change.url).pathname), propstat);
      root.append(response);
      names.set(nameOf(change.url).toLowerCase(), { url: change.url, response });
    }
    return new TextEncoder().encode(new XMLSerializer().serializeToString(doc));
  }
  const outboxChanges = (saves) =>
    saves.map((save) => ({ url: save.url, method: save.method, etag: keptTag(save.key), length: save.body.length }));
  const copyOf = (url) => stores(['copies'], 'readonly', (copies) => asked(copies.get(url))).catch(() => undefined);
  // A change the server took, made to the tablet's copy of its listing too,
  // so that without a network the tablet knows the version it saved.
  const amendCopy = (url, change) => stores(['copies'], 'readwrite', async (copies) => {
    const folder = folderOf(url);
    const copy = await asked(copies.get(folder));
    if (copy) await asked(copies.put({ etag: '', body: amended(copy.body, folder, [{ url, ...change }]) }, folder));
    if (change.method === 'DELETE') await asked(copies.delete(url));
  }).catch((err) => console.warn('quillmere: the tablet\'s copy of the drive could not be kept', err));
  const keepCopy = (url, copy) => stores(['copies'], 'readwrite', (copies) => { copies.put(copy, url); })
    .catch((err) => console.warn('quillmere: the tablet\'s copy of the drive could not be kept', err));

  // What the tablet answers without a network: the listing and files from
  // its copy and the outbox; a save or a removal into the outbox.
  async function answerHere(method, url, headers, body) {
    const none = { status: 0, etag: '', body: new Uint8Array(0) };
    const saves = await waiting().catch(() => null);
    if (!saves) return none;
    if (method === 'PROPFIND') {
      const copy = await copyOf(url);
      if (!copy) return none;
      return { status: 207, etag: '', body: amended(copy.body, url, outboxChanges(saves)) };
    }
    const queued = saves.filter((s) => s.url.toLowerCase() === url.toLowerCase()).pop();
    const answer = (status, etag = '') => ({ status, etag, body: new Uint8Array(0) });
    const removed = queued && queued.method === 'DELETE';
    if (method === 'GET') {
      if (removed) return answer(404);
      if (queued) return { status: 200, etag: keptTag(queued.key), body: queued.body };
      const copy = await copyOf(url);
      return copy ? { status: 200, etag: copy.etag, body: copy.body } : none;
    }
    if (!['PUT', 'DELETE'].includes(method) || body.length > SAVE_LIMIT) return none;
    // The condition as the server would check it, on what the tablet knows:
    // the version the tablet holds is the outbox's, else the one listed.
    const ifMatch = header(headers, 'If-Match');
    const listing = await copyOf(folderOf(url));
    const listed = listing ? listedNames(listing.body, folderOf(url)).names.get(nameOf(url).toLowerCase()) : null;
    const listedTag = listed && listed.response.getElementsByTagNameNS('DAV:', 'getetag')[0];
    const holds = removed ? null : queued ? keptTag(queued.key) : listed ? (listedTag ? listedTag.textContent.trim() : '') : null;
    // A version the tablet knows of that is not the one asked about is a
    // conflict here and now; a version it never saw is for the server to
    // judge when the change is sent.
    if (method === 'DELETE' && !ifMatch) return none;
    if (holds !== null && holds !== ifMatch) return answer(412);
    if (removed && ifMatch) return answer(412);
    // What the server is to be asked: the first condition of the name's
    // changes the tablet keeps, or the one that holds now.
    const first = queued && !removed ? queued.condition : ifMatch ? ['If-Match', ifMatch] : ['If-None-Match', '*'];
    if (!queued && saves.length >= OUTBOX_LIMIT) return none;
    const key = await stores(['outbox'], 'readwrite', async (outbox) => {
      if (method === 'DELETE') {
        // A file the server never had is only taken out of the outbox.
        if (queued) await asked(outbox.delete(queued.key));
        if (first[0] === 'If-None-Match') return 0;
        return asked(outbox.add({ url, method, condition: first, body: new Uint8Array(0), at: Date.now() }));
      }
      const save = { url, method, condition: removed ? ['If-None-Match', '*'] : first, body, at: Date.now() };
      if (queued && !removed) { await asked(outbox.put(save, queued.key)); return queued.key; }
      return asked(outbox.add(save));
    }).catch(() => null);
    if (key === null) return none;
    note((await waiting().catch(() => saves)).length);
    if (method === 'DELETE') return answer(204);
    // The program's own keeping of unsaved work (kept0001 ...) is not told.
    if (!/^kept\d{4}\./i.test(nameOf(url))) tellKept();
    return answer(201, keptTag(key));
  }

  // ---- the child is told: a line over the screen, read aloud.
  function tellKept() {
    drives.kept += 1;
    const stage = document.getElementById('stage');
    if (!stage) return;
    let note = document.getElementById('kept-note');
    if (!note) {
      note = document.createElement('p');
      note.id = 'kept-note';
      note.setAttribute('role', 'status');
      stage.appendChild(note);
    }
    note.textContent = KEPT_WORDS;
    note.hidden = false;
    clearTimeout(tellKept.timer);
    tellKept.timer = setTimeout(() => { note.hidden = true; }, 8000);
    const page = window.quillmere;
    if (page && page.say) setTimeout(() => page.say(KEPT_WORDS), 1500);
  }

  // ---- sending the outbox, one save after another, once at a time.
  let sending = Promise.resolve();
  function sendOutbox() {
    const run = sending.then(sendAll);
    sending = run.catch(() => {});
    return run;
  }
  async function sendAll() {
    const saves = await waiting();
    let left = saves.length;
    note(left);
    for (const save of saves) {
      if (!(await sendOne(save))) break;
      note(--left);
    }
    drives.emit();
  }
  // True when the save has left the outbox (sent, under its name or a
  // fresh one); false when it has to wait for the network.
  async function sendOne(save) {
    if (save.method === 'DELETE') {
      // Gone already, or changed since (another's work then): done either way.
      const answer = await send('DELETE', save.url, [save.condition], new Uint8Array(0), 1 << 16);
      if (!(answer.status >= 200 && answer.status <= 299) && ![404, 412].includes(answer.status)) return false;
      if (answer.status !== 412) await amendCopy(save.url, { method: 'DELETE' });
      await stores(['outbox'], 'readwrite', (outbox) => { outbox.delete(save.key); });
      return true;
    }
    let answer = await send('PUT', save.url, [save.condition], save.body, 1 << 16);
    if (answer.status === 412) answer = await sendFresh(save);
    if (answer.status < 200 || answer.status > 299) {
      if (answer.status) console.warn('quillmere: the server refused a kept save', save.url, answer.status);
      return false;
    }
    await amendCopy(answer.url || save.url, { method: 'PUT', etag: answer.etag, length: save.body.length });
    await stores(['outbox'], 'readwrite', (outbox) => { outbox.delete(save.key); });
    drives.sent.push({ url: save.url, as: answer.url || save.url });
    if (drives.sent.length > SENT_KEPT) drives.sent.shift();
    return true;
  }
  // Under the first kept name of the folder that no file has.
  async function sendFresh(save) {
    const folder = folderOf(save.url);
    const listing = await send('PROPFIND', folder, [['Depth', '1']], new Uint8Array(0), 4 << 20);
    if (listing.status !== 207) return listing;
    const taken = listedNames(listing.body, folder).names;
    const dot = save.url.lastIndexOf('.');
    const extension = dot > folder.length ? save.url.slice(dot).toLowerCase() : '';
    for (let n = 1, tried = 0; n <= 9999 && tried < FRESH_NAMES; ++n) {
      const name = 'kept' + String(n).padStart(4, '0') + extension;
      if (taken.has(name)) continue;
      tried += 1;
      const url = folder + name;
      const answer = await send('PUT', url, [['If-None-Match', '*']], save.body, 1 << 16);
      if (answer.status !== 412) return { ...answer, url };
    }
    return { status: 0 };
  }

  // ---- what the program calls (web_page.cpp).
  let last = { etag: '', body: new Uint8Array(0) };
  async function exchange(method, url, headersText, body, limit) {
    const headers = parseHeaders(headersText);
    if (outboxSize && navigator.onLine !== false) await sendOutbox().catch(() => {});
    let answer = await send(method, url, headers, body, limit);
    if (answer.offline) answer = await answerHere(method, url, headers, body);
    else if (answer.status === 207 && method === 'PROPFIND') keepCopy(url, { etag: '', body: answer.body });
    else if (answer.status === 200 && method === 'GET') keepCopy(url, { etag: answer.etag, body: answer.body });
    else if (answer.status >= 200 && answer.status <= 299 && ['PUT', 'DELETE'].includes(method))
      await amendCopy(url, { method, etag: answer.etag, length: body.length });
    last = { etag: answer.etag || '', body: answer.body.length <= limit ? answer.body : new Uint8Array(0) };
    return { status: answer.status, etag: last.etag, body: last.body };
  }

  // ---- the check of a class drive's server (page-parents.js), as the
  // program's page object: every exchange straight to the server, never
  // into the outbox nor the tablet's copy, and none sent after the
  // deadline (no answer then), so that the check ends in bounded time.
  function checkPage(deadline) {
    const none = { status: 0, etag: '', body: new Uint8Array(0) };
    const direct = async (method, url, headersText, body, limit) => {
      const left = deadline - Date.now();
      if (left <= 0) return none;
      const a = await send(method, url, parseHeaders(headersText), body, limit, Math.min(TIME_OUT_MS, left));
      return { status: a.status, etag: a.etag || '', body: a.body };
    };
    let last = none;
    let together = [];
    return {
      async driveExchange(method, url, headersText, body, limit) {
        last = await direct(method, url, headersText, body, limit);
        return last;
      },
      driveAnswer: () => last,
      // [{method, url, headers, body, limit}]: the fetches start together.
      async driveExchangeTogether(list) {
        together = await Promise.all(list.map((r) => direct(r.method, r.url, r.headers, r.body, r.limit)));
        return together;
      },
      driveAnswers: () => together,
    };
  }

  // For the page's other scripts: the outbox, and what was sent from it.
  const listeners = [];
  const drives = {
    // The outbox's contents; none without opening it when none are noted.
    waiting: () => (outboxSize || noted() ? waiting() : Promise.resolve([])),
    send: sendOutbox,
    sent: [],
    kept: 0,
    checkPage,
    on(fn) { listeners.push(fn); },
    emit() { for (const fn of listeners) fn(); },
  };
  window.quillmereDrives = drives;
  const page = window.quillmere;
  if (page) {
    page.driveExchange = exchange;
    page.driveAnswer = () => last;
    // Exchanges sent together go straight to the server, as the check's.
    const straight = checkPage(Infinity);
    page.driveExchangeTogether = straight.driveExchangeTogether;
    page.driveAnswers = straight.driveAnswers;
  }

  // Sent at start, when the network comes back and when the page comes
  // back into view.
  const whenOnline = () => {
    if (navigator.onLine !== false && (outboxSize || noted())) sendOutbox().catch(() => {});
  };
  if (typeof indexedDB !== 'undefined') {
    whenOnline();
    window.addEventListener('online', whenOnline);
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') whenOnline();
    });
  }
})();
