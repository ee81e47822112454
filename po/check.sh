#!/usr/bin/env bash
# The catalogues' checks: po/ruhalo.pot is what xgettext makes from the sources
# now (the POT-Creation-Date line aside), every catalogue passes msgfmt --check,
# and each translates every text of the template, no more and none fuzzy.
#   po/check.sh <source dir> <scratch dir>
#   po/check.sh --update <source dir>   rewrites po/ruhalo.pot (when its texts changed)
#                                       and merges the catalogues
set -euo pipefail

update=0
if [ "${1:-}" = --update ]; then
    update=1
    shift
fi
src=$(cd "$1" && pwd)
out=${2:-$(mktemp -d)}
mkdir -p "$out"

# The texts of the core and the front ends' own words, the files in a fixed order.
extract() {
    (cd "$src" && find console game places frontends/terminal frontends/window frontends/plain frontends/browser \
        \( -name '*.cpp' -o -name '*.hpp' -o -name '*.js' \) -print | LC_ALL=C sort |
        xgettext --files-from=- --from-code=UTF-8 --keyword=N_ --add-comments=TRANSLATORS: \
            --no-wrap --add-location=file --package-name=ruhalo --package-version=0.2 \
            --copyright-holder="The ruhalo developers" --msgid-bugs-address=ruhalo@example.org \
            --output="$1")
    # The desktop entry's and the metainfo's texts, which msgfmt merges at build time.
    (cd "$src" && xgettext --join-existing --from-code=UTF-8 --no-wrap --add-location=file \
        --output="$1" packaging/fi.ruhalo.Ruhalo.desktop.in packaging/fi.ruhalo.Ruhalo.metainfo.xml.in)
}

languages=$(grep -v '^#' "$src/po/LINGUAS")

if [ $update = 1 ]; then
    # The template's creation date changes only with its texts.
    extract "$out/ruhalo.pot"
    if ! diff -q -I '^"POT-Creation-Date:' "$src/po/ruhalo.pot" "$out/ruhalo.pot" >/dev/null 2>&1; then
        cp "$out/ruhalo.pot" "$src/po/ruhalo.pot"
    fi
    for lang in $languages; do
        msgmerge --quiet --update --backup=off --no-wrap "$src/po/$lang.po" "$src/po/ruhalo.pot"
    done
    exit 0
fi

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

extract "$out/ruhalo.pot"
if ! diff -u -I '^"POT-Creation-Date:' "$src/po/ruhalo.pot" "$out/ruhalo.pot" >"$out/pot.diff"; then
    cat "$out/pot.diff" >&2
    fail "po/ruhalo.pot is out of date: run po/check.sh --update ."
fi

for lang in $languages; do
    po=$src/po/$lang.po
    msgfmt --check --statistics --output-file=/dev/null "$po" 2>"$out/$lang.stats" ||
        fail "msgfmt --check $lang.po: $(cat "$out/$lang.stats")"
    echo "$lang.po: $(cat "$out/$lang.stats")"
    # Every text of the template translated, each missing one named once ...
    msgmerge --quiet --no-wrap --output-file="$out/$lang.merged.po" "$po" "$out/ruhalo.pot"
    # (the ids of msgattrib's untranslated entries, its header left out).
    msgattrib --untranslated --no-obsolete --no-fuzzy --no-wrap --no-location "$out/$lang.merged.po" |
        awk -v RS= '!/(^|\n)msgid ""\nmsgstr/ { sub(/^(#[^\n]*\n)*/, ""); sub(/\nmsgstr.*/, ""); print }' >"$out/$lang.missing"
    missing=$(grep -c '^msgid ' "$out/$lang.missing" || true)
    [ "$missing" = 0 ] || fail "$lang.po lacks $missing texts of the template:
$(cat "$out/$lang.missing")"
    # ... none fuzzy ...
    fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$po" | grep -c '^msgid ' || true)
    [ "$fuzzy" = 0 ] || fail "$lang.po has $fuzzy fuzzy entries"
    # ... and no text the sources no longer have.
    unused=$(grep -c '^#~ msgid ' "$out/$lang.merged.po" || true)
    [ "$unused" = 0 ] || fail "$lang.po has $unused texts the sources no longer use:
$(grep '^#~ msgid ' "$out/$lang.merged.po")"
done
exit $status
