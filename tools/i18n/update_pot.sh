#!/bin/sh
# Writes the catalogue template, po/edgewave.pot (or the file named), from every text the player
# reads: the code's marked texts (N_("...")), the content's labels (extract_content.py), the desktop
# entry and the AppStream metainfo. Needs Debian's gettext and python3.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/po/edgewave.pot}
case $out in /*) ;; *) out=$PWD/$out ;; esac
version=$(sed -n 's/^project(Edgewave VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$root"
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$tmp/files"
# Formats take %s (or %1$s, %2$s ... to reorder them): xgettext marks them c-format, so msgfmt
# --check holds a translation to the same placeholders.
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=N_ --add-comments=TRANSLATORS: \
    --package-name=Edgewave --package-version="$version" --msgid-bugs-address=https://edgewave.example.org \
    --copyright-holder="Edgewave developers" \
    --files-from="$tmp/files" --output="$tmp/code.pot"
python3 tools/i18n/extract_content.py content >"$tmp/content.pot"
xgettext --language=Desktop --output="$tmp/desktop.pot" dist/edgewave.desktop.in
xgettext --from-code=UTF-8 --its=/usr/share/gettext/its/metainfo.its --output="$tmp/metainfo.pot" \
    dist/edgewave.metainfo.xml.in
msgcat --use-first --sort-by-file --output-file="$tmp/all.pot" \
    "$tmp/code.pot" "$tmp/content.pot" "$tmp/desktop.pot" "$tmp/metainfo.pot"
# The template names no date of its own, so that making it again changes it only when a text does.
sed -e '1s/.*/# The texts of Edgewave the player reads, for translation./' -e '/^"POT-Creation-Date: /d' "$tmp/all.pot" >"$out"
