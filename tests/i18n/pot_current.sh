#!/bin/sh
# Fails when po/edgewave.pot lacks a text that the code, the content, the desktop entry or the
# metainfo has (tools/i18n/update_pot.sh makes it again). Usage: pot_current.sh SOURCE_DIR
set -eu
src=${1:?usage: pot_current.sh SOURCE_DIR}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$src/tools/i18n/update_pot.sh" "$tmp/fresh.pot" 2>"$tmp/log" || { cat "$tmp/log"; exit 1; }
if ! msgcmp --use-untranslated "$src/po/edgewave.pot" "$tmp/fresh.pot" 2>"$tmp/missing"; then
    cat "$tmp/missing"
    echo "po/edgewave.pot is out of date: run tools/i18n/update_pot.sh" >&2
    exit 1
fi
