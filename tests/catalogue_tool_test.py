#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The catalogue tool's checks catch each fault a translator can make.

Each case writes a PO file in a folder of its own (made from the template,
every message given its English text, then one fault put in) and runs
`tools/catalogue.py check-po` on it: the file as written passes, and each
fault gives its own line and exit status 1.
"""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOL = os.path.join(ROOT, "tools", "catalogue.py")
HEADER = ('msgid ""\nmsgstr ""\n"Language: xx\\n"\n"MIME-Version: 1.0\\n"\n'
          '"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n')


def english_po():
    """Every message of the template, translated by itself."""
    text = open(os.path.join(ROOT, "po", "quillmere.pot"), encoding="utf-8").read()
    body = text[text.index("\n\n") + 2:]
    body = re.sub(r'msgid (".*")\nmsgstr ""', r"msgid \1\nmsgstr \1", body)
    return HEADER + "\n" + body


def translate(po, english, translated):
    quoted = english.replace('"', '\\"')
    old = 'msgid "%s"\nmsgstr "%s"' % (quoted, quoted)
    assert old in po, english
    return po.replace(old, 'msgid "%s"\nmsgstr "%s"' % (quoted, translated))


def objects_po(entries):
    out = [HEADER]
    for kind, shown, typed in entries:
        for field, text in (("shown", shown), ("spoken", shown), ("typed", typed)):
            out.append('msgctxt "object:%s:%s"\nmsgid "%s"\nmsgstr "%s"\n' % (kind, field, kind, text))
    return "\n".join(out)


# (No compiled module is left in the source tree.)
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))
import catalogue  # noqa: E402  (the tool's own reading of the sets)

# Every kind of the three sets, once.
KINDS = sorted({k for kinds in catalogue.scene_sets() for k in kinds})


def farm(changes, language="xx"):
    """Every kind named by itself, but for the changes (of Farm's kinds)."""
    rows = [(k, k, k) for k in KINDS]
    for kind, shown, typed in changes:
        rows = [(kind, shown, typed) if r[0] == kind else r for r in rows]
    return language, objects_po(rows)


def run(name, text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        done = subprocess.run([sys.executable, TOOL, "check-po", path], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


def main():
    good = english_po()
    message_cases = [
        ("the template translated as it stands", good, None),
        ("a message missing", good.replace('msgid "Book"\nmsgstr "Book"\n', ""), "'Book' is missing"),
        ("a message the template lacks", good + '\nmsgid "Nothing of ours"\nmsgstr "Rien"\n', "no message of the program"),
        ("a name lost", translate(good, "Cannot find %s", "Introuvable"), "its %s are not"),
        ("a name more", translate(good, "Which object do you want to draw?", "Quel %s ?"), "its %s are not"),
        ("a letter the font lacks", translate(good, "Book", "本"), "the font has no '本'"),
        ("a line too long", translate(good, "Put the disk in the disk drive", "x" * 53), "53 cells, the line has 52"),
        ("a name's room counted", translate(good, "Default is: %s", "y" * 33 + "%s"), "53 cells, the line has 52"),
        ("a menu too wide", translate(good, "write", "w" * 35), "the menu editor_commands (y = 160)"),
        ("a fault msgfmt finds", good + '\nmsgid "Book"\nmsgstr "Livre"\n', "msgfmt"),
    ]
    object_cases = [
        ("the names as they stand", farm([]), None),
        ("a name beyond the list's 10 cells", farm([("tractor", "tracteurxyz", "tracteurxyz")]), "10 cells"),
        ("two kinds typed alike after folding", farm([("tree", "árbol", "árbol"), ("fence", "arbol", "arbol")]),
         "typed for both"),
        ("Turkish dotless and dotted i kept apart", farm([("cow", "inek", "inek"), ("goat", "ınek", "ınek")], "tr"),
         None),
        ("Turkish I folds to dotless i", farm([("cow", "ınek", "ınek"), ("goat", "keçi", "INEK")], "tr"),
         "typed for both"),
        ("a kind missing", ("xx", objects_po([(k, k, k) for k in KINDS if k != "pig"])), "the object pig is missing"),
        ("a letter the font lacks", farm([("pig", "猪", "zhu")]), "the font has no"),
    ]
    failures = []
    for what, text, expected in message_cases:
        status, out = run("xx.po", text)
        if expected is None and status != 0:
            failures.append("%s: refused:\n%s" % (what, out))
        if expected is not None and (status != 1 or expected not in out):
            failures.append("%s: wanted %r, got status %d:\n%s" % (what, expected, status, out))
    for what, (language, text), expected in object_cases:
        status, out = run("objects-%s.po" % language, text)
        if expected is None and status != 0:
            failures.append("%s: refused:\n%s" % (what, out))
        if expected is not None and (status != 1 or expected not in out):
            failures.append("%s: wanted %r, got status %d:\n%s" % (what, expected, status, out))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
