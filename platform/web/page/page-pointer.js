// SPDX-License-Identifier: GPL-3.0-or-later
// Pointing at the screen: a tap, a click or a pen on the canvas reaches the
// program as a tap at that point of its 320 x 200 screen, mapped through
// the canvas's size on the page. The first touch tells the page's other
// scripts (the 'touch' event); on a touch device the line about Alt+Enter
// is not shown.
'use strict';

(function () {
  const page = window.quillmere;
  const canvas = document.getElementById('screen');
  if (!page || !canvas) return;

  let touched = false;
  function touch() {
    document.body.classList.add('touch');
    if (touched) return;
    touched = true;
    page.emit('touch');
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) touch();
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch' || e.pointerType === 'pen') touch();
  }, true);

  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    const r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    const { width, height } = window.quillmereKeyTable.screen;
    const x = Math.floor(((e.clientX - r.left) * width) / r.width);
    const y = Math.floor(((e.clientY - r.top) * height) / r.height);
    page.allowSound();
    page.pushTap(Math.min(width - 1, Math.max(0, x)), Math.min(height - 1, Math.max(0, y)));
  });
  // The pointer is shown while the mouse moves and hidden while keys are
  // typed.
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'mouse') canvas.classList.remove('typing');
  });
  page.on('physicalkey', () => canvas.classList.add('typing'));
})();
