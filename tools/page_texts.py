#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser page's own texts in other languages.

  page_texts.py check        every po/page-LANG.po against po/page.pot and
                             the template against the page's sources
  page_texts.py js OUT       write the page's script of translations, OUT

po/page.pot lists the texts the page shows (its start page, "For parents
and teachers", "How to play", the Files panel): each msgid is a text as
the page shows it, whitespace run together, with %s where the page puts a
name or a letter. The check fails on a PO file gettext's msgfmt --check
refuses, an entry not translated or not in the template, a translation
whose %s are not its English text's, a template entry the page's sources
no longer hold, or a LANGUAGE_TABLE language without its file. The page
(page-language.js) shows a text in the page's language where its script
has one, and the English text everywhere else.
"""
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import catalogue  # noqa: E402  (the PO reader and the language table)

POT = os.path.join(ROOT, "po", "page.pot")
PAGE = os.path.join(ROOT, "platform", "web", "page")
# The script's files and bounds: what the page reads is small.
MAX_TEXT = 1024


def template():
    return [e for e in catalogue.read_po(POT) if e.msgid]


def page_sources():
    """The page's texts as its sources spell them: string literals joined
    where the code adds them together, HTML without its tags, each with
    its whitespace run together."""
    text = []
    for name in sorted(os.listdir(PAGE)):
        path = os.path.join(PAGE, name)
        body = open(path, encoding="utf-8").read()
        if name.endswith(".js"):
            body = re.sub(r"(['\"])\s*\+\s*\1", "", body)
            body = re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), body)
            body = body.replace("\\'", "'").replace('\\"', '"')
        elif name.endswith(".html"):
            body = re.sub(r"<[^>]*>", "\n", body)
        text.append(re.sub(r"\s+", " ", body))
    return "\n".join(text)


def check():
    problems = []
    entries = template()
    ids = {e.msgid for e in entries}
    haystack = page_sources()
    for e in entries:
        for piece in e.msgid.split("%s"):
            if piece.strip() and piece.strip() not in haystack:
                problems.append("po/page.pot:%d: %r is not in the page's sources" % (e.line, e.msgid))
                break
    for code in catalogue.language_codes()[1:]:
        path = os.path.join(ROOT, "po", "page-%s.po" % code)
        name = os.path.relpath(path, ROOT)
        if not os.path.exists(path):
            problems.append("%s: none, the page stays in English for %s" % (name, code))
            continue
        catalogue.check_msgfmt(path, problems)
        got = {}
        for e in catalogue.read_po(path):
            if not e.msgid:
                continue
            if e.msgid not in ids or e.context is not None:
                problems.append("%s:%d: %r is no text of the page" % (name, e.line, e.msgid))
            elif not e.msgstr:
                problems.append("%s:%d: %r is not translated" % (name, e.line, e.msgid))
            elif e.msgstr.count("%s") != e.msgid.count("%s") or len(e.msgstr.encode()) > MAX_TEXT:
                problems.append("%s:%d: %r: its %%s are not the English text's" % (name, e.line, e.msgid))
            else:
                got[e.msgid] = e.msgstr
        for msgid in sorted(ids - set(got)):
            if not any(p.startswith("%s:" % name) and repr(msgid) in p for p in problems):
                problems.append("%s: %r is missing" % (name, msgid))
    return problems


def translations():
    out = {}
    ids = [e.msgid for e in template()]
    for code in catalogue.language_codes()[1:]:
        path = os.path.join(ROOT, "po", "page-%s.po" % code)
        words = {e.msgid: e.msgstr for e in catalogue.read_po(path) if e.msgid and e.msgstr}
        out[code] = {msgid: words[msgid] for msgid in ids if msgid in words}
    return out


def script():
    # Each English text once, and each language's texts in the same order
    # (null where one is missing), made back into one table per language
    # by their English text when the page loads.
    languages = translations()
    english = sorted({msgid for words in languages.values() for msgid in words})
    rows = {code: [words.get(msgid) for msgid in english] for code, words in sorted(languages.items())}
    dump = lambda value: json.dumps(value, ensure_ascii=False, separators=(",", ":"))
    return ("// SPDX-License-Identifier: GPL-3.0-or-later\n"
            "// Written by tools/page_texts.py from po/page-LANG.po when the site is built:\n"
            "// the page's texts in each language, by their English text (%s: a name).\n"
            "'use strict';\n\n"
            "window.quillmerePageTexts = ((english, languages) => Object.freeze(Object.fromEntries(\n"
            "  Object.entries(languages).map(([code, texts]) => [code, Object.freeze(Object.fromEntries(\n"
            "    texts.map((text, i) => [english[i], text]).filter(([, text]) => text !== null)))]))))(\n"
            "  " + dump(english) + ",\n  " + dump(rows) + ");\n")


def main(argv):
    if len(argv) == 2 and argv[1] == "check":
        problems = check()
        for p in problems:
            print(p)
        return 1 if problems else 0
    if len(argv) == 3 and argv[1] == "js":
        problems = check()
        if problems:
            for p in problems:
                print(p, file=sys.stderr)
            return 1
        catalogue.write_new(argv[2], script().encode())
        return 0
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
