// SPDX-License-Identifier: GPL-3.0-or-later
// Files in and out of the browser, for a parent: a "Files" button in the
// parent bar opens a panel listing the pictures and books of drives A: to
// D:. A picture downloads as its PNG and its file, a book as its PDF and
// its file, all the drives as one archive (a zip of A/, B/, C/, D/, each
// picture's PNG and each book's PDF beside it, dated as the browser keeps
// the files).
// Pictures, books and such an archive upload into a drive through the
// program's own readers (Module._qm_web_check, _qm_web_import): a damaged
// file is refused with the reason and nothing of an archive is written
// unless all of it reads. An upload never replaces a file: a name that is
// taken, on the drive or earlier in the same upload, gets a free numbered
// name and the panel says which. Long work (a book's PDF, an archive) is
// bounded in pages, bytes and time and done in steps that let the page
// answer in between.
'use strict';

(function () {
  const page = window.quillmere;
  const bar = document.getElementById('parent-bar');
  if (!page || !bar) return;

  const PICTURE = /\.(fmp|sfp|msp)$/i;
  const BOOK = /\.(fmb|sfb|msb)$/i;
  // What the archive of the drives holds beside each picture and book.
  const RENDERING = /\.(png|pdf)$/i;
  const DRIVES = 'ABCD';
  const MESSAGE_BYTES = 512;
  const MAX_UPLOAD = 64 * 1024 * 1024;  // an archive of every drive stays far below
  const MAX_ENTRIES = 4096;  // files in one archive, either way
  const MAX_PDF_BYTES = 64 * 1024 * 1024;
  const MAX_WORK_MS = 60000;  // a PDF stops at the pages made by then
  const STEP_MS = 25;  // the longest the page is kept from answering
  const MAX_RENAMES_SAID = 10;
  // A picture's image: each screen pixel 5 x 6 image pixels, the 4:3 shape.
  const SX = 5;
  const SY = 6;

  // ---- the panel
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'files-button';
  button.textContent = 'Files';
  button.title = 'Download and upload pictures and books';
  bar.appendChild(button);

  const panel = document.createElement('dialog');
  panel.id = 'files-panel';
  panel.innerHTML = `
    <h2>Pictures and books</h2>
    <p class="files-note">Download a picture as an image and its file, a book as a PDF and its file,
    or everything at once; upload pictures, books or such a download into a drive.</p>
    <div id="files-list"></div>
    <p class="files-actions">
      <button type="button" id="files-all">Download all drives</button>
      <label>Upload to drive <select id="files-drive"><option>A</option><option>B</option>
        <option>C</option><option>D</option></select></label>
      <input type="file" id="files-upload" multiple accept=".fmp,.sfp,.msp,.fmb,.sfb,.msb,.zip">
    </p>
    <p id="files-status" role="status" aria-live="polite"></p>
    <p><button type="button" id="files-close">Close</button></p>`;
  document.body.appendChild(panel);
  const list = panel.querySelector('#files-list');
  const status = panel.querySelector('#files-status');
  // Keys typed in the panel are the panel's, not the program's.
  panel.addEventListener('keydown', (e) => e.stopPropagation());

  function say(text) { status.textContent = text; }

  // Long work in steps: step() gives the page its turn once STEP_MS have
  // gone since the last; spent() is the time since the work began.
  function steps() {
    const began = performance.now();
    let last = began;
    return {
      async step() {
        if (performance.now() - last < STEP_MS) return;
        await new Promise((resolve) => setTimeout(resolve, 0));
        last = performance.now();
      },
      spent() { return performance.now() - began; },
    };
  }

  // ---- the drives in the program's file system
  function FS() { return window.Module && window.Module.FS; }
  function driveFiles(letter) {
    const dir = '/drives/' + letter;
    try {
      return FS().readdir(dir)
        .filter((name) => name[0] !== '.' && FS().isFile(FS().lstat(dir + '/' + name).mode))
        .map((name) => dir + '/' + name);
    } catch (e) {
      return [];
    }
  }
  function programFiles(letter) { return driveFiles(letter).filter((p) => PICTURE.test(p) || BOOK.test(p)); }

  function show() {
    list.replaceChildren();
    for (const letter of DRIVES) {
      const files = programFiles(letter);
      if (!files.length) continue;
      const heading = document.createElement('h3');
      heading.textContent = 'Drive ' + letter + ':';
      const ul = document.createElement('ul');
      for (const path of files) {
        const li = document.createElement('li');
        const name = path.slice(path.lastIndexOf('/') + 1);
        const get = document.createElement('button');
        get.type = 'button';
        get.textContent = 'Download';
        get.dataset.path = path;
        get.addEventListener('click', () => oneAtATime(() => download(path)));
        li.append(name + (BOOK.test(name) ? ' (book) ' : ' (picture) '), get);
        ul.appendChild(li);
      }
      list.append(heading, ul);
    }
    if (!list.children.length) list.textContent = 'There are no pictures or books on the drives yet.';
  }
  button.addEventListener('click', () => {
    say('');
    show();
    panel.showModal();
  });
  panel.querySelector('#files-close').addEventListener('click', () => {
    panel.close();
    document.getElementById('screen').focus();
  });

  // ---- calling the program's readers
  function withMemory(bytes, fn) {
    const M = window.Module;
    const data = M._malloc(Math.max(1, bytes.length));
    M.HEAPU8.set(bytes, data);
    const message = M._malloc(MESSAGE_BYTES);
    try {
      return fn(data, message);
    } finally {
      M._free(data);
      M._free(message);
    }
  }
  function withText(text, fn) {
    const M = window.Module;
    const size = M.lengthBytesUTF8(text) + 1;
    const ptr = M._malloc(size);
    M.stringToUTF8(text, ptr, size);
    try { return fn(ptr); } finally { M._free(ptr); }
  }
  // [ok, message]
  function check(name, bytes) {
    const M = window.Module;
    return withText(name, (n) => withMemory(bytes, (data, message) =>
      [M._qm_web_check(n, data, bytes.length, message, MESSAGE_BYTES) === 1, M.UTF8ToString(message)]));
  }
  // The program's answer (0 refused, 1 put under its own name, 2 under a
  // free one) and its message.
  const IMPORT_REFUSED = 0;
  const IMPORT_RENAMED = 2;
  function put(drive, name, bytes) {
    const M = window.Module;
    return withText(name, (n) => withMemory(bytes, (data, message) =>
      [M._qm_web_import(drive, n, data, bytes.length, message, MESSAGE_BYTES), M.UTF8ToString(message)]));
  }
  // The most a picture or book file may hold, as the program reads them,
  // and the most pages of one PDF, as the most sheets of one printout.
  function fileLimit() { return window.Module._qm_web_file_limit(); }
  function pdfPageLimit() { return window.Module._qm_web_pdf_page_limit(); }
  // The screen `index` of a file: {count, rgba, info} or throws the reason.
  function screen(path, index) {
    const M = window.Module;
    const rgba = M._malloc(320 * 200 * 4);
    const message = M._malloc(MESSAGE_BYTES);
    try {
      const count = withText(path, (p) => M._qm_web_screen(p, index, rgba, message, MESSAGE_BYTES));
      const info = M.UTF8ToString(message);
      if (!count) throw new Error(info);
      return { count, rgba: M.HEAPU8.slice(rgba, rgba + 320 * 200 * 4), info };
    } finally {
      M._free(rgba);
      M._free(message);
    }
  }

  // ---- images and PDFs
  // The 1600 x 1200 image of a screen, each pixel a 5 x 6 block.
  function bigPixels(rgba) {
    const out = new Uint8ClampedArray(320 * SX * 200 * SY * 4);
    const rowBytes = 320 * SX * 4;
    for (let y = 0; y < 200; ++y) {
      const row = new Uint8ClampedArray(rowBytes);
      for (let x = 0; x < 320; ++x) {
        const from = (y * 320 + x) * 4;
        for (let k = 0; k < SX; ++k) row.set(rgba.subarray(from, from + 4), (x * SX + k) * 4);
      }
      for (let k = 0; k < SY; ++k) out.set(row, (y * SY + k) * rowBytes);
    }
    return out;
  }
  function pngOf(rgba) {
    const canvas = document.createElement('canvas');
    canvas.width = 320 * SX;
    canvas.height = 200 * SY;
    canvas.getContext('2d').putImageData(new ImageData(bigPixels(rgba), canvas.width, canvas.height), 0, 0);
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  }

  // A PDF string: brackets and backslashes escaped, other bytes outside
  // printable ASCII as octal escapes.
  function pdfString(text) {
    let out = '(';
    for (const byte of new TextEncoder().encode(text)) {
      const c = String.fromCharCode(byte);
      if (c === '(' || c === ')' || c === '\\') out += '\\' + c;
      else if (byte < 32 || byte > 126) out += '\\' + byte.toString(8).padStart(3, '0');
      else out += c;
    }
    return out + ')';
  }
  // PDF's run-length encoding of bytes, appended to out (an array), with
  // no end mark.
  function runLength(bytes, out) {
    let i = 0;
    while (i < bytes.length) {
      let run = 1;
      while (i + run < bytes.length && run < 128 && bytes[i + run] === bytes[i]) ++run;
      if (run > 1) {
        out.push(257 - run, bytes[i]);
        i += run;
        continue;
      }
      let lit = 1;
      while (i + lit < bytes.length && lit < 128 &&
             !(i + lit + 1 < bytes.length && bytes[i + lit] === bytes[i + lit + 1])) ++lit;
      out.push(lit - 1);
      for (let k = 0; k < lit; ++k) out.push(bytes[i + k]);
      i += lit;
    }
  }
  // A screen as the 1600 x 1200 indexed image of its few colours,
  // run-length encoded row by row (each screen row is SY image rows of its
  // pixels SX times over): {hex palette, count, data}. Made from the 320 x
  // 200 screen itself, so a page costs its own small output only.
  function indexedImage(rgba) {
    const palette = [];
    const index = new Map();
    const row = new Uint8Array(320 * SX);
    const out = [];
    for (let y = 0; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const at = (y * 320 + x) * 4;
        const key = (rgba[at] << 16) | (rgba[at + 1] << 8) | rgba[at + 2];
        if (!index.has(key)) { index.set(key, palette.length); palette.push(key); }
        row.fill(index.get(key), x * SX, x * SX + SX);
      }
      const encoded = [];
      runLength(row, encoded);
      for (let k = 0; k < SY; ++k) out.push(...encoded);
    }
    out.push(128);
    return { hex: palette.map((c) => c.toString(16).padStart(6, '0')).join(''), count: palette.length,
             data: Uint8Array.from(out) };
  }
  // A PDF made page by page, one page per screen, 8 x 6 inches, each
  // screen its indexed image: page(image) for each, then end(title,
  // author) gives the Blob. size is the bytes so far.
  function pdfWriter() {
    const chunks = [];
    let length = 0;
    const offsets = [];
    const pages = [];
    let next = 4;  // 1 catalogue, 2 pages, 3 information
    const add = (part) => {
      const bytes = typeof part === 'string' ? new TextEncoder().encode(part) : part;
      chunks.push(bytes);
      length += bytes.length;
    };
    const object = (n, body) => { offsets[n] = length; add(n + ' 0 obj\n'); body(); add('\nendobj\n'); };
    add('%PDF-1.4\n%\xE2\xE3\xCF\xD3\n');
    return {
      get size() { return length; },
      // The bytes a page of this image adds, at most.
      pageBytes(image) { return image.data.length + image.hex.length + 600; },
      page(image) {
        const [pageObject, contentObject, imageObject] = [next, next + 1, next + 2];
        next += 3;
        pages.push(pageObject);
        object(pageObject, () => add(`<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 576 432 ] /Resources << /XObject << /Screen ${imageObject} 0 R >> >> /Contents ${contentObject} 0 R >>`));
        const content = 'q 576 0 0 432 0 0 cm /Screen Do Q\n';
        object(contentObject, () => add(`<< /Length ${content.length} >>\nstream\n${content}endstream`));
        object(imageObject, () => {
          add(`<< /Type /XObject /Subtype /Image /Width ${320 * SX} /Height ${200 * SY} /ColorSpace [ /Indexed /DeviceRGB ${image.count - 1} <${image.hex}> ] /BitsPerComponent 8 /Filter /RunLengthDecode /Length ${image.data.length} >>\nstream\n`);
          add(image.data);
          add('\nendstream');
        });
      },
      end(title, author) {
        object(1, () => add('<< /Type /Catalog /Pages 2 0 R >>'));
        object(2, () => add(`<< /Type /Pages /Kids [ ${pages.map((p) => p + ' 0 R').join(' ')} ] /Count ${pages.length} >>`));
        object(3, () => add(`<< /Title ${pdfString(title)} /Author ${pdfString(author)} /Producer (Quillmere) >>`));
        const xref = length;
        let table = `xref\n0 ${next}\n0000000000 65535 f \n`;
        for (let n = 1; n < next; ++n) table += String(offsets[n]).padStart(10, '0') + ' 00000 n \n';
        add(table);
        add(`trailer\n<< /Size ${next} /Root 1 0 R /Info 3 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
        return new Blob(chunks, { type: 'application/pdf' });
      },
    };
  }

  // ---- downloads
  function save(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }
  function fileName(text, fallback) {
    const name = text.replace(/[^A-Za-z0-9 _-]/g, '_').trim();
    return name || fallback;
  }
  // A book's PDF, page by page, the page answering in between, until the
  // book ends or the PDF holds as many pages as a printout, or as many
  // bytes (at most `most` bytes) or as much time as it may take:
  // {blob, title, made, cut} (cut: why it holds fewer pages, or '').
  // work: the steps of a longer piece of work this PDF is part of, whose
  // time it shares.
  async function bookPdf(path, first, mostBytes = MAX_PDF_BYTES, work = steps()) {
    const pdf = pdfWriter();
    const most = Math.min(first.count, pdfPageLimit());
    let made = 0;
    let cut = first.count > most ? 'a PDF holds ' + most + ' pages at most' : '';
    for (let i = 0; i < most; ++i) {
      const image = indexedImage(i === 0 ? first.rgba : screen(path, i).rgba);
      if (pdf.size + pdf.pageBytes(image) > mostBytes) { cut = 'a PDF may not grow larger'; break; }
      pdf.page(image);
      made += 1;
      if (made < most && work.spent() > MAX_WORK_MS) { cut = 'making more took too long'; break; }
      await work.step();
    }
    const [title, author] = first.info.split('\t');
    return { blob: pdf.end(title || '', author || ''), title: title || '', made, cut };
  }
  // What a PDF that was cut short holds, for the panel.
  function pdfCut(which, { made, cut }, count) {
    return cut ? `${which} holds the first ${made} of its ${count} pages: ${cut}.` : '';
  }
  async function download(path) {
    const name = path.slice(path.lastIndexOf('/') + 1);
    const base = name.replace(/\.[^.]*$/, '');
    const first = screen(path, 0);
    save(new Blob([FS().readFile(path)], { type: 'application/octet-stream' }), name);
    if (PICTURE.test(name)) {
      save(await pngOf(first.rgba), base + '.png');
      say(name + ' and its image are downloaded.');
      page.emit('filesdownloaded', name);
      return;
    }
    say('Making the PDF of ' + name + ' ...');
    const made = await bookPdf(path, first);
    save(made.blob, fileName(made.title, base) + '.pdf');
    const cut = pdfCut('The PDF', made, first.count);
    say(name + ' and its PDF are downloaded.' + (cut ? ' ' + cut : ''));
    page.emit('filesdownloaded', name);
  }

  // One long piece of work at a time (a PDF, an archive, an upload): a
  // second click while one runs is told to wait.
  let busy = false;
  function oneAtATime(work) {
    if (busy) { say('Wait until the last download or upload is done.'); return false; }
    busy = true;
    work().catch((e) => say(String(e.message || e))).finally(() => { busy = false; });
    return true;
  }

  // ---- the archive: a zip of the drives' files, stored as they are
  const CRC = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = CRC[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }
  // A time (ms since 1970) in the DOS fields of a zip entry, the local
  // time of day and date (1980 to 2107): [time, date].
  function dosTime(ms) {
    const d = new Date(ms);
    const year = d.getFullYear();
    if (!(year >= 1980)) return [0, 0x21];
    if (year > 2107) return [0xBF7D, 0xFF9F];
    return [(d.getHours() << 11) | (d.getMinutes() << 5) | (d.getSeconds() >> 1),
            ((year - 1980) << 9) | ((d.getMonth() + 1) << 5) | d.getDate()];
  }
  // The extended-timestamp field: the time in whole seconds since 1970 (UTC).
  function timestampField(ms) {
    const field = new DataView(new ArrayBuffer(9));
    field.setUint16(0, 0x5455, true);
    field.setUint16(2, 5, true);
    field.setUint8(4, 1);  // the time of the last change only
    field.setUint32(5, Math.max(0, Math.min(0xFFFFFFFF, Math.floor(ms / 1000))), true);
    return new Uint8Array(field.buffer);
  }
  // entries: [{name, data, time}], time in ms since 1970.
  async function zipOf(entries, work) {
    const parts = [];
    const central = [];
    let offset = 0;
    for (const { name, data, time } of entries) {
      const nameBytes = new TextEncoder().encode(name);
      const crc = crc32(data);
      const [dosClock, dosDate] = dosTime(time);
      const extra = timestampField(time);
      const header = new DataView(new ArrayBuffer(30));
      // local file header: version 1.0, no flags, stored
      [[0, 0x04034b50, 4], [4, 10, 2], [6, 0, 2], [8, 0, 2], [10, dosClock, 2], [12, dosDate, 2], [14, crc, 4],
       [18, data.length, 4], [22, data.length, 4], [26, nameBytes.length, 2], [28, extra.length, 2]]
        .forEach(([at, v, n]) => (n === 4 ? header.setUint32(at, v, true) : header.setUint16(at, v, true)));
      const entry = new DataView(new ArrayBuffer(46));
      [[0, 0x02014b50, 4], [4, 10, 2], [6, 10, 2], [8, 0, 2], [10, 0, 2], [12, dosClock, 2], [14, dosDate, 2],
       [16, crc, 4], [20, data.length, 4], [24, data.length, 4], [28, nameBytes.length, 2], [30, extra.length, 2],
       [32, 0, 2], [34, 0, 2], [36, 0, 2], [38, 0, 4], [42, offset, 4]]
        .forEach(([at, v, n]) => (n === 4 ? entry.setUint32(at, v, true) : entry.setUint16(at, v, true)));
      parts.push(new Uint8Array(header.buffer), nameBytes, extra, data);
      central.push(new Uint8Array(entry.buffer), nameBytes, extra);
      offset += 30 + nameBytes.length + extra.length + data.length;
      await work.step();
    }
    const size = central.reduce((n, p) => n + p.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    [[0, 0x06054b50, 4], [4, 0, 2], [6, 0, 2], [8, entries.length, 2], [10, entries.length, 2],
     [12, size, 4], [16, offset, 4], [20, 0, 2]]
      .forEach(([at, v, n]) => (n === 4 ? end.setUint32(at, v, true) : end.setUint16(at, v, true)));
    return new Blob([...parts, ...central, new Uint8Array(end.buffer)], { type: 'application/zip' });
  }
  // The entries of a zip made by zipOf (or any zip of stored files):
  // [{name, data}], data a view into bytes, or throws why not. Every
  // entry's declared place and size is checked against the bounds and the
  // archive itself before any entry is read: no entry larger than a file
  // may be, none beyond the archive, and all of them together no more than
  // the archive holds (entries that share their bytes are refused).
  async function entriesOf(bytes, work) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = -1;
    for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); --at)
      if (view.getUint32(at, true) === 0x06054b50) { end = at; break; }
    if (end < 0) throw new Error('This is not an archive of Quillmere drives');
    const count = view.getUint16(end + 10, true);
    if (count > MAX_ENTRIES) throw new Error(`This archive holds more than ${MAX_ENTRIES} files`);
    const limit = fileLimit();
    let at = view.getUint32(end + 16, true);
    const found = [];
    let total = 0;
    for (let i = 0; i < count; ++i) {
      if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50)
        throw new Error('This archive is damaged');
      const method = view.getUint16(at + 10, true);
      const crc = view.getUint32(at + 16, true);
      const size = view.getUint32(at + 20, true);
      const stored = view.getUint32(at + 24, true);
      const nameLength = view.getUint16(at + 28, true);
      const extra = view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      if (at + 46 + nameLength > bytes.length) throw new Error('This archive is damaged');
      const name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
      at += 46 + nameLength + extra;
      if (name.endsWith('/')) continue;  // a folder
      if (RENDERING.test(name)) continue;  // a picture's image or a book's PDF, for people
      if (method !== 0 || size !== stored)
        throw new Error(name + ' is compressed in this archive: only archives downloaded here can be read');
      if (size > limit) throw new Error(name + ' is too large to be a picture or book');
      total += 30 + size;
      if (total > bytes.length) throw new Error('This archive is damaged: its files add up to more than it holds');
      found.push({ name, crc, size, local });
    }
    const entries = [];
    for (const { name, crc, size, local } of found) {
      if (local + 30 > bytes.length || view.getUint32(local, true) !== 0x04034b50)
        throw new Error('This archive is damaged');
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (start + size > bytes.length) throw new Error('This archive is damaged');
      const data = bytes.subarray(start, start + size);
      if (crc32(data) !== crc)
        throw new Error(name + ' is damaged in this archive');
      entries.push({ name, data });
      await work.step();
    }
    return entries;
  }

  // The name beside a drive's file for its image or PDF (ext): its own
  // base, or with its kind when another file of the drive has that base
  // ("cows-sfp.png" beside "cows.sfp" when "cows.fmp" has "cows.png").
  function besideName(name, ext, taken) {
    const dot = name.lastIndexOf('.');
    const base = name.slice(0, dot);
    const tries = [base, base + '-' + name.slice(dot + 1)];
    for (let n = 2; n <= MAX_ENTRIES + 1; ++n) tries.push(base + '-' + name.slice(dot + 1) + '-' + n);
    for (const t of tries) {
      const candidate = t + '.' + ext;
      if (!taken.has(candidate.toLowerCase())) { taken.add(candidate.toLowerCase()); return candidate; }
    }
    return null;
  }
  // The image or PDF of a picture or book, drawn by the program: {data,
  // note} (note: what the panel says of it, or ''), or {note} when the file
  // does not draw or no room is left for it (most bytes).
  async function rendering(path, most, work) {
    const name = path.slice(path.lastIndexOf('/') + 1);
    let first;
    try {
      first = screen(path, 0);
    } catch (e) {
      return { note: `${name} has no image in the archive: ${e.message}.` };
    }
    if (PICTURE.test(name))
      return { ext: 'png', data: new Uint8Array(await (await pngOf(first.rgba)).arrayBuffer()), note: '' };
    const made = await bookPdf(path, first, Math.min(most, MAX_PDF_BYTES), work);
    if (!made.made) return { note: `${name} has no PDF in the archive: it may not grow larger.` };
    return { ext: 'pdf', data: new Uint8Array(await made.blob.arrayBuffer()),
             note: pdfCut('The PDF of ' + name, made, first.count) };
  }
  const MAX_NOTES_SAID = 5;
  // Every file of the drives, each picture with its image and each book
  // with its PDF beside it, dated as the browser keeps them, if an upload
  // can take the archive back: at most MAX_ENTRIES files and MAX_UPLOAD
  // bytes, the drives' own counted before any is read.
  async function downloadAll() {
    const paths = [];
    let total = 0;
    let drawn = 0;
    for (const letter of DRIVES)
      for (const path of driveFiles(letter)) {
        paths.push([letter, path]);
        total += FS().stat(path).size + 100;
        if (PICTURE.test(path) || BOOK.test(path)) drawn += 1;
      }
    const tooMuch = () => new Error(
      `The drives hold more than one archive may (${MAX_ENTRIES} files, ${MAX_UPLOAD >> 20} MB): ` +
      'download the pictures and books one at a time.');
    if (paths.length + drawn > MAX_ENTRIES || total > MAX_UPLOAD) throw tooMuch();
    say('Making the archive of drives A: to D: ...');
    const times = await page.storedTimes(paths.map(([, path]) => path));
    const taken = new Set(paths.map(([letter, path]) => (letter + path.slice(path.lastIndexOf('/'))).toLowerCase()));
    const work = steps();
    const entries = [];
    const notes = [];
    let rendered = 0;
    for (const [letter, path] of paths) {
      const name = path.slice(path.lastIndexOf('/') + 1);
      // A file the storage keeps no time for (kept before times were): the
      // time this page read it.
      const time = times.get(path) ?? FS().stat(path).mtime.getTime();
      entries.push({ name: letter + '/' + name, data: FS().readFile(path), time });
      if (PICTURE.test(name) || BOOK.test(name)) {
        const made = await rendering(path, MAX_UPLOAD - total, work);
        if (made.note) notes.push(made.note);
        const beside = made.data && besideName(letter + '/' + name, made.ext, taken);
        if (beside) {
          total += made.data.length + 100;
          if (total > MAX_UPLOAD) throw tooMuch();
          entries.push({ name: beside, data: made.data, time });
          rendered += 1;
        }
      }
      await work.step();
    }
    save(await zipOf(entries, work), 'quillmere-drives.zip');
    let text = `${entries.length - rendered} files of drives A: to D: are downloaded in one archive, ` +
      `with ${rendered} images and PDFs of them.`;
    for (const note of notes.slice(0, MAX_NOTES_SAID)) text += '\n' + note;
    if (notes.length > MAX_NOTES_SAID) text += `\n... and ${notes.length - MAX_NOTES_SAID} more.`;
    say(text);
    page.emit('filesdownloaded', 'quillmere-drives.zip');
  }
  panel.querySelector('#files-all').addEventListener('click', () => oneAtATime(downloadAll));

  // ---- uploads
  // Every file is checked before any is written: [drive, name, bytes] each.
  async function plan(file, bytes, drive, work) {
    if (!/\.zip$/i.test(file.name)) return [[drive, file.name, bytes]];
    return (await entriesOf(bytes, work)).map(({ name, data }) => {
      const m = /^([A-Da-d])\/([^/]+)$/.exec(name);
      if (!m) throw new Error(name + ': the archive holds files outside the folders A to D');
      return [DRIVES.indexOf(m[1].toUpperCase()) + 1, m[2], data];
    });
  }
  // Puts one checked file on its drive and has the browser keep it under
  // a name no other page of the program has taken meanwhile: [code,
  // message] as put gives them.
  async function place(drive, name, bytes) {
    for (let tries = 0; tries < 3; ++tries) {
      const [code, message] = put(drive, name, bytes);
      if (code === IMPORT_REFUSED) throw new Error(message);
      const path = '/drives/' + message[0] + '/' + message.split('\t')[0].slice(2);
      if (await page.commit([path], [path])) return [code, message];
      // Refused: the name is another page's file now (shown here, and the
      // next try takes another), or the browser kept nothing.
      if (!FS().analyzePath(path).exists) break;
    }
    throw new Error('The browser did not keep the files');
  }
  async function upload(files) {
    const drive = DRIVES.indexOf(panel.querySelector('#files-drive').value) + 1;
    const work = steps();
    const todo = [];
    for (const file of files) {
      const zip = /\.zip$/i.test(file.name);
      if (file.size > (zip ? MAX_UPLOAD : fileLimit()))
        throw new Error(file.name + (zip ? ' is too large' : ' is too large to be a picture or book'));
      todo.push(...await plan(file, new Uint8Array(await file.arrayBuffer()), drive, work));
      if (todo.length > MAX_ENTRIES) throw new Error(`More than ${MAX_ENTRIES} files are uploaded at once`);
    }
    for (const [, name, bytes] of todo) {
      const [ok, message] = check(name, bytes);
      if (!ok) throw new Error(message + ' - nothing was put on the drives');
      await work.step();
    }
    const placed = [];
    const renamed = [];
    for (const [d, name, bytes] of todo) {
      const [code, message] = await place(d, name, bytes);
      const [as, wanted] = message.split('\t');
      placed.push(as);
      if (code === IMPORT_RENAMED) renamed.push({ name, as, wanted });
      await work.step();
    }
    return { placed, renamed };
  }
  // "A:cows1.fmp" as the panel lists it: "cows1.fmp on drive A:".
  function onDrive(as) { return as.slice(2) + ' on drive ' + as.slice(0, 2); }
  function uploaded({ placed, renamed }) {
    let text = placed.length === 1 ? 'Put on the drive: ' + placed[0] : placed.length + ' files put on the drives.';
    if (renamed.length) {
      text += renamed.length === 1 ? ' One name was taken, so it has a new one:'
        : ` ${renamed.length} names were taken, so they have new ones:`;
      for (const { name, as, wanted } of renamed.slice(0, MAX_RENAMES_SAID))
        text += `\n${name} is ${onDrive(as)} (${wanted.slice(2)} is another file).`;
      if (renamed.length > MAX_RENAMES_SAID) text += `\n... and ${renamed.length - MAX_RENAMES_SAID} more.`;
    }
    return text;
  }
  panel.querySelector('#files-upload').addEventListener('change', (e) => {
    const input = e.target;
    const files = [...input.files];
    const started = oneAtATime(() => upload(files)
      .then((result) => {
        say(uploaded(result));
        page.emit('filesuploaded', result.placed);
      })
      .catch((err) => {
        say(String(err.message || err));
        page.emit('filesrefused', String(err.message || err));
      })
      .finally(() => { input.value = ''; show(); }));
    if (!started) input.value = '';
  });
})();
