#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's messages in other languages.

  catalogue.py pot [--check]      po/quillmere.pot from the sources (--check:
                                  only say whether the committed one is current)
  catalogue.py compile [--check]  every po/LANG.po (and po/objects-LANG.po)
                                  checked and compiled into data/messages.cat
                                  (--check: only check, and compare with the
                                  committed catalogue)
  catalogue.py check-po FILE...   the checks of one or more PO files only
                                  (objects-LANG.po: an objects' file)

The messages are found in the sources by their marks: tr(p, "...") where a
message is shown, to_translate("...") where one waits in a table, and the
words of every menu_row table. A "// TRANSLATORS:" comment right above a
statement goes to the translators with each message of that statement; in
it "in N cells" sets the message's room (52 cells, a command line from
x = 5, when it says nothing) and "at most N cells", once for each "%s" in
order, the room the filled-in text takes. "said, not shown" marks words
that are only read aloud, "not on the screen" a report's line for a
teacher (the drive check's): neither has a room.

The checks (each failure is one line "FILE: msgid: why"; exit 1 on any):
msgfmt --check; every message of the template translated, no message
that the template does not have; the same "%s" and "%%"; every letter in
the program's font; every sentence within its room once its "%s" are
filled; every menu's row within the screen's 320 pixels; and the typed
spellings of the objects unique within each scene set after folding.
"""

import os
import re
import subprocess
import sys
import tempfile
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIRS = ["core", "ui", "scene", "shell", "picture", "book", "print", "app"]
POT = os.path.join(ROOT, "po", "quillmere.pot")
CATALOGUE = os.path.join(ROOT, "data", "messages.cat")
LANGUAGES_HEADER = os.path.join(ROOT, "platform", "languages.h")

CELL = 6  # pixels a character takes
SCREEN_WIDTH = 320
# Menus beside the object-name list, whose words must end before its
# columns (x 256-318) rather than at the screen's edge.
NAME_LIST_X = 256
MENUS_BESIDE_THE_NAME_LIST = {"editor_commands"}
LINE_ROOM = 52  # cells of a command line drawn from x = 5
MAX_TEXT = 1024  # bytes of one text, as the program's reader takes it
MAX_BYTES = 1 << 20  # the whole catalogue

# The letters the program's font draws (its 74 glyphs and the space), and
# those its extension brings for the ten languages, where the font's own
# list of what it covers is not to be had.
FONT_LETTERS = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789;,.:?()-_'\"! ")
EXTENDED_LETTERS = set(
    "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝßàáâãäåæçèéêëìíîïñòóôõöøùúûüýÿ"  # Latin-1's letters
    "ĄąĆćĘęŁłŃńŚśŹźŻżĞğİıŞşŒœŸ"  # Polish, Turkish, French
    "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгдежзийклмнопрстуфхцчшщьюяҐґЄєІіЇїʼ"  # Ukrainian
    "¿¡«»„“”‘’–…")

LITERAL = r'"(?:[^"\\]|\\.)*"'
LITERALS = r"((?:%s\s*)+)" % LITERAL


def unquote(literals):
    """The text of adjacent C++ string literals."""
    out = []
    for lit in re.findall(LITERAL, literals):
        body = lit[1:-1]
        body = re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), body)
        out.append(body)
    return "".join(out)


def po_quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return '"%s"' % escaped


class Message:
    def __init__(self, msgid, context=None):
        self.msgid = msgid
        self.context = context
        self.comments = []  # the translators' comments, in order
        self.places = []  # source files
        self.room = None  # cells, None for words only said
        self.fills = []  # cells of each %s
        self.menu = None  # (table, y) for a menu's word
        self.report = False  # a report's line, not drawn in the font

    def key(self):
        return (self.context or "") + "\x04" + self.msgid if self.context else self.msgid


def statement_comments(lines):
    """For each line, the TRANSLATORS comment above the statement it is in."""
    comments = [None] * len(lines)
    current = None
    in_statement = False
    pending = []
    for i, line in enumerate(lines):
        stripped = line.strip()
        if stripped.startswith("//"):
            text = stripped[2:].strip()
            if text.startswith("TRANSLATORS:"):
                pending = [text[len("TRANSLATORS:"):].strip()]
            elif pending:
                pending.append(text)
            continue
        if pending and stripped:
            current = " ".join(pending)
            pending = []
            in_statement = True
        comments[i] = current if in_statement else None
        if in_statement and (stripped.endswith(";") or stripped.endswith("{") and not stripped.endswith("= {")):
            in_statement = False
            current = None
    return comments


def read_room(msg, comment):
    if comment and ("said, not shown" in comment or "not on the screen" in comment):
        msg.room = None
        # A report's line is not drawn in the program's font either.
        msg.report = "not on the screen" in comment
        return
    room = re.search(r"\bin (\d+) cells", comment or "")
    msg.room = int(room.group(1)) if room else LINE_ROOM
    # A comment above a table speaks of the %s of those of its messages that
    # have one.
    msg.fills = [int(n) for n in re.findall(r"at most (\d+) cells", comment or "")][:name_marks(msg.msgid) or 0]


def extract():
    """The messages of the sources, in the order first found."""
    found = {}
    order = []
    menus = {}

    def add(msgid, path, comment, menu=None):
        msg = found.get(msgid)
        if msg is None:
            msg = found[msgid] = Message(msgid)
            order.append(msgid)
            read_room(msg, comment)
        if comment and comment not in msg.comments:
            msg.comments.append(comment)
        if path not in msg.places:
            msg.places.append(path)
        if menu:
            msg.menu = menu
            msg.room = None

    for folder in SOURCE_DIRS:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if not name.endswith((".cpp", ".h")):
                continue
            path = folder + "/" + name
            text = open(os.path.join(ROOT, path), encoding="utf-8").read()
            lines = text.split("\n")
            comments = statement_comments(lines)
            starts = [0]
            for line in lines:
                starts.append(starts[-1] + len(line) + 1)

            def line_of(offset):
                lo, hi = 0, len(starts) - 1
                while lo < hi:
                    mid = (lo + hi + 1) // 2
                    if starts[mid] <= offset:
                        lo = mid
                    else:
                        hi = mid - 1
                return lo

            marks = []
            for m in re.finditer(r"\btr\(\s*[\w.]+\s*,\s*" + LITERALS + r"\)", text):
                marks.append((m.start(), unquote(m.group(1)), None))
            for m in re.finditer(r"\bto_translate\(\s*" + LITERALS + r"\)", text):
                marks.append((m.start(), unquote(m.group(1)), None))
            for table in re.finditer(r"menu_row\s+(\w+)\s*\[\w*\]\s*=\s*\{(.*?)\n\};", text, re.S):
                for row in re.finditer(r"(%s)\s*,\s*(\d+)\s*,\s*(\d+)\s*\}" % LITERAL, table.group(2)):
                    word = unquote(row.group(1))
                    x, y = int(row.group(2)), int(row.group(3))
                    menus.setdefault((path, table.group(1)), []).append((word, x, y))
                    marks.append((table.start(2) + row.start(), word, (path + " " + table.group(1), y)))
            for offset, msgid, menu in sorted(marks, key=lambda m: m[0]):
                add(msgid, path, comments[line_of(offset)], menu)
    messages = [found[m] for m in order]
    for msg in messages:
        if msg.menu:
            if msg.menu[0].split()[-1] in MENUS_BESIDE_THE_NAME_LIST:
                msg.comments.insert(0, "A word of a menu: with the other words of its row (%s, y = %d) it must end "
                                       "before x = %d, where the object-name list begins." %
                                    (msg.menu[0], msg.menu[1], NAME_LIST_X))
            else:
                msg.comments.insert(0, "A word of a menu: with the other words of its row (%s, y = %d) it must fit "
                                       "the screen's %d pixels." % (msg.menu[0], msg.menu[1], SCREEN_WIDTH))
        elif msg.room is not None:
            fills = "".join("; %%s takes at most %d cells" % n for n in msg.fills)
            msg.comments.insert(0, "Room: %d cells%s." % (msg.room, fills))
    return messages, menus


POT_HEADER = """# The messages of Quillmere, to be translated.
# SPDX-License-Identifier: GPL-3.0-or-later
# Made by tools/catalogue.py pot from the sources; do not edit.
msgid ""
msgstr ""
"Project-Id-Version: quillmere\\n"
"Report-Msgid-Bugs-To: \\n"
"Language: \\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"""


def pot_text(messages):
    out = [POT_HEADER.rstrip("\n")]
    for msg in messages:
        out.append("")
        for comment in msg.comments:
            out.append("#. " + comment)
        out.append("#: " + " ".join(msg.places))
        if "%" in msg.msgid:
            out.append("#, c-format")
        out.append("msgid " + po_quote(msg.msgid))
        out.append('msgstr ""')
    return "\n".join(out) + "\n"


# ---- PO files


class PoEntry:
    def __init__(self):
        self.context = None
        self.msgid = None
        self.msgstr = None
        self.flags = set()
        self.comments = []
        self.line = 0

    def key(self):
        return self.context + "\x04" + self.msgid if self.context is not None else self.msgid


def po_unquote(text):
    body = text.strip()[1:-1]
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), body)


def read_po(path):
    """The entries of a PO file (the header's too, msgid "")."""
    entries = []
    entry = PoEntry()
    field = None
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        if not line.strip():
            continue
        if line.startswith("#"):
            if entry.msgstr is not None:
                entries.append(entry)
                entry = PoEntry()
                field = None
            if line.startswith("#,"):
                entry.flags.update(f.strip() for f in line[2:].split(","))
            elif line.startswith("#."):
                entry.comments.append(line[2:].strip())
            continue
        m = re.match(r"(msgctxt|msgid|msgstr)\s+(\".*\")\s*$", line)
        if m:
            if m.group(1) in ("msgctxt", "msgid") and entry.msgstr is not None:
                entries.append(entry)
                entry = PoEntry()
            field = m.group(1)
            entry.line = entry.line or number
            setattr(entry, field if field != "msgctxt" else "context", po_unquote(m.group(2)))
            continue
        if line.startswith('"') and field:
            attr = field if field != "msgctxt" else "context"
            setattr(entry, attr, getattr(entry, attr) + po_unquote(line))
            continue
        raise ValueError("%s:%d: cannot read %r" % (path, number, line))
    if entry.msgstr is not None:
        entries.append(entry)
    return entries


def name_marks(text):
    """The number of %s, or None when there is another % sequence."""
    names = 0
    i = 0
    while i < len(text):
        if text[i] == "%":
            if i + 1 >= len(text):
                return None
            if text[i + 1] == "s":
                names += 1
            elif text[i + 1] != "%":
                return None
            i += 2
            continue
        i += 1
    return names


def cells(text):
    return len(text.replace("%%", "%"))


def fold(word, language):
    """A typed spelling as the program compares it: lower case, no accents."""
    if language == "tr":
        word = word.replace("I", "ı").replace("İ", "i")
    word = word.lower()
    decomposed = unicodedata.normalize("NFD", word)
    return "".join(c for c in decomposed if not unicodedata.combining(c))


def scene_sets():
    """The kinds' names of each scene set, from core/scene_state.cpp."""
    text = open(os.path.join(ROOT, "core", "scene_state.cpp"), encoding="utf-8").read()
    sets = []
    for block in re.finditer(r"\{((?:\s*\"[a-z]+\",?)+)\s*\}", text):
        sets.append(re.findall(r'"([a-z]+)"', block.group(1)))
    return sets


def language_codes():
    text = open(LANGUAGES_HEADER, encoding="utf-8").read()
    table = text[text.index("LANGUAGE_TABLE"):]
    table = table[:table.index("};")]
    return re.findall(r'\{"(\w+)",', table)


def font_letters():
    """What the font draws: the coverage tool's list where there is one."""
    tool = os.path.join(ROOT, "tools", "font_chars.py")
    if os.path.exists(tool):
        out = subprocess.run([sys.executable, tool, "--text", os.path.join(ROOT, "data")], capture_output=True,
                             text=True, check=True).stdout
        return set(out.rstrip("\n")) | {" "}
    return FONT_LETTERS | EXTENDED_LETTERS


def check_msgfmt(path, problems):
    with tempfile.TemporaryDirectory() as scratch:
        done = subprocess.run(["msgfmt", "--check", "-o", os.path.join(scratch, "out.mo"), path],
                              capture_output=True, text=True)
    if done.returncode != 0:
        for line in (done.stderr.strip() or "msgfmt --check failed").split("\n"):
            problems.append("%s: msgfmt: %s" % (os.path.relpath(path, ROOT), line))


def check_messages(path, entries, messages, menus, letters, problems):
    """The checks of a language's messages; its translations by English text."""
    name = os.path.relpath(path, ROOT)
    by_id = {m.msgid: m for m in messages}
    translated = {}
    for e in entries:
        if e.msgid == "":
            continue
        if e.context is not None or e.msgid not in by_id:
            problems.append("%s:%d: %r is no message of the program" % (name, e.line, e.msgid))
            continue
        if not e.msgstr:
            problems.append("%s:%d: %r is not translated" % (name, e.line, e.msgid))
            continue
        translated[e.msgid] = e.msgstr
    for msg in messages:
        if msg.msgid not in translated and not any(e.msgid == msg.msgid for e in entries):
            problems.append("%s: %r is missing" % (name, msg.msgid))
    for msgid, text in translated.items():
        msg = by_id[msgid]
        if name_marks(text) is None or name_marks(text) != name_marks(msgid):
            problems.append("%s: %r: its %%s are not the English text's" % (name, msgid))
        missing = sorted({c for c in text.replace("%s", "") if c not in letters})
        if missing and not msg.report:
            problems.append("%s: %r: the font has no %s" % (name, msgid, " ".join(repr(c) for c in missing)))
        if len(text.encode()) > MAX_TEXT or any(ord(c) < 32 for c in text):
            problems.append("%s: %r: too long or with a control character" % (name, msgid))
        if msg.room is not None:
            width = cells(re.sub("%s", "", text)) + sum(msg.fills[:text.count("%s")])
            if msg.fills and len(msg.fills) < name_marks(msgid):
                problems.append("%s: %r: the template gives no room for each %%s" % (name, msgid))
            if width > msg.room:
                problems.append("%s: %r: %d cells, the line has %d" % (name, msgid, width, msg.room))
    for (source, table), rows in menus.items():
        for y in sorted({row[2] for row in rows}):
            words = [(translated.get(w, w), x) for w, x, row_y in rows if row_y == y]
            end = words[0][1] + CELL * (sum(cells(w) for w, _ in words) + len(words) - 1)
            if end > (NAME_LIST_X if table in MENUS_BESIDE_THE_NAME_LIST else SCREEN_WIDTH):
                problems.append("%s: the menu %s (y = %d) takes %d pixels: %s" %
                                (name, table, y, end, " ".join(w for w, _ in words)))
    return translated


def check_objects(path, entries, language, letters, problems):
    """The checks of a language's object names; their entries by key."""
    name = os.path.relpath(path, ROOT)
    out = {}
    fields = {}
    for e in entries:
        if e.msgid == "":
            continue
        m = re.fullmatch(r"object:([a-z]+):(shown|spoken|typed)", e.context or "")
        if not m or m.group(1) != e.msgid:
            problems.append("%s:%d: %r is no object's name" % (name, e.line, e.msgid))
            continue
        if not e.msgstr:
            problems.append("%s:%d: %s is not translated" % (name, e.line, e.context))
            continue
        fields[(e.msgid, m.group(2))] = e.msgstr
        out[e.key()] = e.msgstr
        shown = e.msgstr.split("|") if m.group(2) == "typed" else [e.msgstr]
        missing = sorted({c for word in shown for c in word if c not in letters}) if m.group(2) != "spoken" else []
        if missing:
            problems.append("%s: %s: the font has no %s" % (name, e.context, " ".join(repr(c) for c in missing)))
        if m.group(2) == "shown" and cells(e.msgstr) > 10:
            problems.append("%s: %s: %r is longer than the name list's 10 cells" % (name, e.context, e.msgstr))
    for kinds in scene_sets():
        owner = {}
        for kind in kinds:
            if (kind, "shown") not in fields or (kind, "typed") not in fields or (kind, "spoken") not in fields:
                problems.append("%s: the object %s is missing" % (name, kind))
                continue
            spellings = {fold(s, language) for s in fields[(kind, "typed")].split("|")}
            spellings.add(fold(fields[(kind, "shown")], language))
            for s in spellings:
                if not s:
                    problems.append("%s: %s has an empty spelling" % (name, kind))
                if owner.get(s, kind) != kind:
                    problems.append("%s: %r is typed for both %s and %s in one set" % (name, s, owner[s], kind))
                owner.setdefault(s, kind)
    return out


def compiled(languages):
    """The catalogue file's bytes: (code, {english: translated}) in order.

    The English texts once, sorted by their bytes, then each language's
    line per English text (empty where it has none): core/catalogue.h."""
    english = sorted({k for _, words in languages for k in words}, key=lambda k: k.encode())
    out = [b"QUILLMERE CATALOGUE 2\n", b"ENGLISH %d\n" % len(english)]
    for k in english:
        if "\n" in k or not k:
            raise ValueError("an English text the catalogue cannot hold: %r" % k)
        out.append(k.encode() + b"\n")
    for code, words in languages:
        out.append(("LANGUAGE %s\n" % code).encode())
        for k in english:
            text = words.get(k, "")
            if "\n" in text:
                raise ValueError("%s: a translation of %r over two lines" % (code, k))
            out.append(text.encode() + b"\n")
    out.append(b"END\n")
    return b"".join(out)


def compile_all(check_only):
    messages, menus = extract()
    problems = []
    if open(POT, encoding="utf-8").read() != pot_text(messages):
        problems.append("po/quillmere.pot: not made from the sources as they are (python3 tools/catalogue.py pot)")
    letters = font_letters()
    # English's own words must fit the rooms they are given.
    check_messages("po/quillmere.pot", [], messages, menus, letters, [])
    for msg in messages:
        if msg.room is not None:
            width = cells(msg.msgid.replace("%s", "")) + sum(msg.fills)
            if len(msg.fills) != name_marks(msg.msgid):
                problems.append("sources: %r: a TRANSLATORS comment must give each %%s its cells" % msg.msgid)
            elif width > msg.room:
                problems.append("sources: %r: %d cells in a room of %d" % (msg.msgid, width, msg.room))
    languages = []
    for code in language_codes()[1:]:
        path = os.path.join(ROOT, "po", code + ".po")
        objects = os.path.join(ROOT, "po", "objects-%s.po" % code)
        if not os.path.exists(path):
            # A language without its messages is left out (its objects'
            # names are checked): the program stays English for it, voice
            # and all.
            print("po/%s.po: none yet, the language is left out" % code, file=sys.stderr)
            if os.path.exists(objects):
                check_msgfmt(objects, problems)
                check_objects(objects, read_po(objects), code, letters, problems)
            continue
        check_msgfmt(path, problems)
        words = check_messages(path, read_po(path), messages, menus, letters, problems)
        if os.path.exists(objects):
            check_msgfmt(objects, problems)
            words.update(check_objects(objects, read_po(objects), code, letters, problems))
        languages.append((code, words))
    data = compiled(languages)
    if len(data) > MAX_BYTES:
        problems.append("data/messages.cat: %d bytes, more than the program reads" % len(data))
    if check_only and (not os.path.exists(CATALOGUE) or open(CATALOGUE, "rb").read() != data):
        problems.append("data/messages.cat: not compiled from the PO files as they are "
                        "(python3 tools/catalogue.py compile)")
    for p in problems:
        print(p)
    if problems:
        return 1
    if not check_only:
        write_new(CATALOGUE, data)
    return 0


def write_new(path, data):
    """Writes a file through a new temporary beside it, then renames it
    (readable by all: the catalogue and the page's texts are files of the
    program disk and the site, which the server and the package read)."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, temp = tempfile.mkstemp(dir=folder, prefix=".new-")
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
        os.chmod(temp, 0o644)
        os.replace(temp, path)
    except BaseException:
        os.unlink(temp)
        raise


def main(argv):
    if len(argv) >= 2 and argv[1] == "pot":
        messages, _ = extract()
        text = pot_text(messages)
        if "--check" in argv:
            same = os.path.exists(POT) and open(POT, encoding="utf-8").read() == text
            if not same:
                print("po/quillmere.pot: not made from the sources as they are (python3 tools/catalogue.py pot)")
            return 0 if same else 1
        write_new(POT, text.encode())
        return 0
    if len(argv) >= 2 and argv[1] == "compile":
        return compile_all("--check" in argv)
    if len(argv) >= 3 and argv[1] == "check-po":
        messages, menus = extract()
        problems = []
        for path in argv[2:]:
            check_msgfmt(path, problems)
            objects = re.fullmatch(r"objects-(\w+)\.po", os.path.basename(path))
            if objects:
                check_objects(path, read_po(path), objects.group(1), font_letters(), problems)
            else:
                check_messages(path, read_po(path), messages, menus, font_letters(), problems)
        for p in problems:
            print(p)
        return 1 if problems else 0
    print(__doc__.strip())
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
