// SPDX-License-Identifier: GPL-3.0-or-later
// The built site stays within its bounds, on disk and as a compressing
// server sends it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { SITE_BYTES_BOUND, SITE_GZIP_BOUND, siteSizes } from './support.mjs';

test('the site is within its bounds on disk and gzip-compressed', { timeout: 30000 }, () => {
  const { files, bytes, gzip } = siteSizes();
  // The largest files, to say where the bytes went.
  const largest = files.map((f) => [path.basename(f), fs.statSync(f).size]).sort((a, b) => b[1] - a[1]).slice(0, 4)
    .map(([name, size]) => `${name} ${size}`).join(', ');
  assert.ok(bytes <= SITE_BYTES_BOUND, `the site is ${bytes} bytes, over ${SITE_BYTES_BOUND} (${largest})`);
  assert.ok(gzip <= SITE_GZIP_BOUND, `the site is ${gzip} bytes gzip-compressed, over ${SITE_GZIP_BOUND} (${largest})`);
});
