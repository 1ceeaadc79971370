#!/bin/sh
# Every language of po/LINGUAS is translated whole and matches the template: a header for its
# language, no untranslated or fuzzy message, no message the template no longer has and none it has that the translation lacks,
# and every "{...}" the game fills in (the keys of a hint) kept exactly, as msgfmt cannot check
# those itself.
#   po_complete.sh SOURCE_DIR
set -eu
root=${1:?usage: po_complete.sh SOURCE_DIR}
po=$root/po
bad=0
for lang in $(sed 's/#.*//' "$po/LINGUAS"); do
  file=$po/$lang.po
  if [ ! -f "$file" ]; then
    echo "$lang: po/$lang.po is missing"
    bad=1
    continue
  fi
  if ! stats=$(msgfmt --check --statistics -o /dev/null "$file" 2>&1); then
    echo "$lang: $stats"
    bad=1
    continue
  fi
  case $stats in
    *untranslated* | *fuzzy*)
      echo "$lang: $stats"
      bad=1
      ;;
  esac
  # The header names the language the file is for (the .mo is installed under that name).
  if ! grep -q "^\"Language: $lang\\\\n\"\$" "$file"; then
    echo "$lang: the header's Language is not $lang"
    bad=1
  fi
  # Every message of the template is in the translation...
  if ! out=$(msgcmp "$file" "$po/edgewave.pot" 2>&1); then
    echo "$lang: $out"
    bad=1
  fi
  # ...and the translation has none the template dropped.
  if ! out=$(msgcmp --use-untranslated "$po/edgewave.pot" "$file" 2>&1); then
    echo "$lang: messages the template no longer has: $out"
    bad=1
  fi
  # The placeholders of each message, sorted, in its original and in its translation.
  if ! out=$(msgcat --no-wrap "$file" | awk '
    function tokens(s,   out, n, i, list) {
      n = 0
      while (match(s, /\{[^{}]*\}/)) {
        list[++n] = substr(s, RSTART, RLENGTH)
        s = substr(s, RSTART + RLENGTH)
      }
      # a small insertion sort: the order may change with the language, the set may not
      for (i = 2; i <= n; i++) {
        v = list[i]
        for (j = i - 1; j >= 1 && list[j] > v; j--) list[j + 1] = list[j]
        list[j + 1] = v
      }
      out = ""
      for (i = 1; i <= n; i++) out = out list[i]
      return out
    }
    function check() {
      if (id != "" && str != "" && tokens(id) != tokens(str)) {
        printf "placeholders differ in \"%s\": \"%s\"\n", id, str
        failed = 1
      }
      id = str = ""
    }
    /^msgid / { check(); part = "id" }
    /^msgstr/ { part = "str" }
    /^msgctxt / { check(); part = "" }
    /^#/ { part = "" }
    /^(msgid|msgstr(\[[0-9]+\])?|)[ ]?"/ {
      line = $0
      sub(/^[^"]*"/, "", line)
      sub(/"$/, "", line)
      if (part == "id") id = id line
      else if (part == "str") str = str line
    }
    END { check(); exit failed }'); then
    echo "$lang: $out"
    bad=1
  fi
done
exit $bad
