#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The launchers' and the metainfo's translations (po/launchers/): LINGUAS
# names every PO file there and no other; each passes msgfmt --check, is
# complete (nothing untranslated or fuzzy), and holds every word the
# launchers and the metainfo have now, as xgettext reads them from the
# sources (a word changed there and not in the translations fails here).
set -eu
src=$1
dir=$src/po/launchers
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check_launcher_translations: $*" >&2; exit 1; }

cd "$src"
xgettext --from-code=UTF-8 --package-name=quillmere --no-wrap -o "$tmp/now.pot" \
  packaging/org.quillmere.Quillmere.Farm.desktop packaging/org.quillmere.Quillmere.Safari.desktop \
  packaging/org.quillmere.Quillmere.MainStreet.desktop packaging/org.quillmere.Quillmere.metainfo.xml
msgcmp --use-untranslated "$dir/launchers.pot" "$tmp/now.pot" 2>"$tmp/err" \
  || { cat "$tmp/err" >&2; fail "launchers.pot is not the sources' words: make it anew (see its head)"; }

ls "$dir" | sed -n 's/\.po$//p' | sort >"$tmp/files"
sed 's/#.*//; /^[[:space:]]*$/d' "$dir/LINGUAS" | tr ' ' '\n' | sed '/^$/d' | sort >"$tmp/linguas"
cmp -s "$tmp/files" "$tmp/linguas" || fail "LINGUAS ($(tr '\n' ' ' <"$tmp/linguas")) and the PO files ($(tr '\n' ' ' <"$tmp/files")) differ"

for language in $(cat "$tmp/linguas"); do
  po=$dir/$language.po
  msgfmt --check --statistics -o /dev/null "$po" 2>"$tmp/stats" || { cat "$tmp/stats" >&2; fail "$po: msgfmt --check"; }
  grep -q 'untranslated\|fuzzy' "$tmp/stats" && fail "$po: $(cat "$tmp/stats")"
  msgcmp "$po" "$tmp/now.pot" 2>"$tmp/err" || { cat "$tmp/err" >&2; fail "$po lacks words of the sources"; }
  # A translated Keywords entry keeps its form: words split by ";", ending with one.
  awk -v po="$po" '
    /^msgid "/ { id = $0; sub(/^msgid "/, "", id); sub(/"$/, "", id) }
    /^msgstr "/ { str = $0; sub(/^msgstr "/, "", str); sub(/"$/, "", str)
      if (id ~ /;$/ && str !~ /^[^;]+(;[^;]+)*;$/) { print po ": keywords " str " lose their form"; bad = 1 } }
    END { exit bad }' "$po" >&2 || fail "$po: keywords"
done
echo "check_launcher_translations: $(wc -l <"$tmp/linguas") languages"
