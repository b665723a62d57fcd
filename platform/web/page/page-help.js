// SPDX-License-Identifier: GPL-3.0-or-later
// "How to play" for a parent: a button in the parent bar opens a panel with
// the keys, the set's object names (told by the program), where the work is
// kept and where printouts go. While it is open the keys are the panel's;
// Escape or the button closes it and gives the keys back to the program.
(function () {
  const page = window.quillmere;
  const bar = document.getElementById('parent-bar');
  if (!page || !bar) return;

  const KEYS = [
    ['Menus (the words along the bottom)',
      'Space moves the highlight, a letter jumps to the word it starts, Enter chooses, Escape goes back. The arrow keys do nothing in a menu.'],
    ['Which object?', 'Type its name (below), then Enter.'],
    ['Steering Zibo', 'The arrow keys move him, + and - bring him nearer and farther, S changes his speed, Enter drops the object, Escape gives up.'],
    ['Several of a kind', 'Space goes to the next one, Enter takes it.'],
    ["The picture editor's menu", 'Ctrl+Z undoes the last change, again and again up to 50 steps back; Ctrl+Y redoes it.'],
    ['"write" (the caption)', 'Up to four lines: Enter starts the next, the arrows, Home and End move, Backspace rubs out, Escape ends.'],
    ['Lists of pictures, pages, books', 'The arrow keys highlight, Enter chooses, Escape goes back.'],
    ['Everywhere', 'PgUp and PgDn show more object names, F1 switches the background, Alt+Enter full screen.'],
  ];

  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'help-button';
  button.textContent = 'How to play';
  button.setAttribute('aria-expanded', 'false');
  button.setAttribute('aria-controls', 'help');
  bar.appendChild(button);

  const panel = document.createElement('section');
  panel.id = 'help';
  panel.hidden = true;
  panel.setAttribute('aria-label', 'How to play');
  panel.tabIndex = -1;
  document.body.appendChild(panel);

  function fill() {
    const title = document.createElement('h2');
    title.textContent = 'How to play';
    const keys = document.createElement('dl');
    for (const [where, what] of KEYS) {
      const dt = document.createElement('dt');
      dt.textContent = where;
      const dd = document.createElement('dd');
      dd.textContent = what;
      keys.append(dt, dd);
    }
    const names = document.createElement('p');
    names.className = 'names';
    names.textContent = 'The objects: ' + (page.objectNames.length ? page.objectNames.join(', ') : '(starting)') + '.';
    const drives = document.createElement('p');
    drives.textContent = 'Pictures and books are kept in this browser, on drives A: to D: (choose A: when unsure). ' +
      'Work left unsaved when the tab is hidden or closed is kept as KEPT0001, KEPT0002 ... and listed by ' +
      '"Load an old picture" or "Load an old book". "print" opens the browser\u2019s print dialog, where ' +
      '"Save as PDF" is offered too.';
    const close = document.createElement('p');
    close.className = 'close';
    close.textContent = 'Escape or the button closes this.';
    panel.replaceChildren(title, keys, names, drives, close);
  }

  function show(open) {
    if (open) fill();
    panel.hidden = !open;
    button.setAttribute('aria-expanded', open ? 'true' : 'false');
    if (open) panel.focus();
    else document.getElementById('screen').focus();
  }
  button.addEventListener('click', () => show(panel.hidden));
  // Before the program's own key handling: while the panel is open the keys
  // are not the child's.
  window.addEventListener('keydown', (e) => {
    if (panel.hidden) return;
    e.stopImmediatePropagation();
    if (e.key === 'Escape') {
      e.preventDefault();
      show(false);
    }
  }, true);
  page.help = { show };
})();
