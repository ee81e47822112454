#!/usr/bin/env bash
# A fifth catalogue as a translator adds one: in a copy of the tree, msginit
# and one line in po/LINGUAS, nothing else; a made-up translation (every
# Finnish text with its a and e swapped, so it fits wherever the Finnish
# does). The copy is built and its language, catalogue and packaging tests
# must pass, and the new language must be in the game's table, --help, the
# desktop entry and the metainfo; it has no manual catalogue, so no manual
# page of its own.
#   fifth_catalogue_test.sh SOURCE_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail()
{
    echo "FAIL: $*" >&2
    exit 1
}
language=de
grep -qx "$language" "$source/po/LINGUAS" && fail "po/LINGUAS already has $language: pick another code"

# The tree as it is, without any build.
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$source" && git ls-files -co --exclude-standard -z) |
        (cd "$source" && xargs -0 cp --parents -t "$tmp")
else
    (cd "$source" && find . -path './build*' -prune -o -path '*/node_modules' -prune -o -type f -print0) |
        (cd "$source" && xargs -0 cp --parents -t "$tmp")
fi
tree=$tmp
[ -f "$tree/po/ruhalo.pot" ] || fail "the copy of the tree has no po/ruhalo.pot"

# The translator's two steps.
msginit --no-wrap --input="$tree/po/ruhalo.pot" --locale=de_DE.UTF-8 --no-translator \
    --output-file="$tree/po/$language.po" 2>/dev/null
echo "$language" >>"$tree/po/LINGUAS"
# The made-up translation: each text the Finnish one with a and e swapped.
msgen --no-wrap "$tree/po/$language.po" | msgfilter --no-wrap --keep-header tr 'aeAE' 'eaEA' \
    >"$tree/po/$language.tmp" 2>/dev/null
mv "$tree/po/$language.tmp" "$tree/po/$language.po"

build=$tmp/build
cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUHALO_BENCH=OFF \
    -DRUHALO_WEB_TESTS=OFF >"$tmp/configure.log" 2>&1 || {
    cat "$tmp/configure.log" >&2
    fail "the copy with $language does not configure"
}
targets="ruhalo ruhalo_tests ruhalo_manual_page ruhalo_merged_texts ruhalo_changelog"
grep -q '^build ruhalo-window:' "$build/build.ninja" && targets+=" ruhalo-window"
# shellcheck disable=SC2086
cmake --build "$build" --parallel "${JOBS:-4}" --target $targets >"$tmp/build.log" 2>&1 || {
    tail -40 "$tmp/build.log" >&2
    fail "the copy with $language does not build"
}
(cd "$build" && ctest --output-on-failure -E 'debian_package|FifthCatalogue' \
    -R '^(Language|TranslatedGame|EnglishGame|Catalogues|packaging)\.' >"$tmp/ctest.log" 2>&1) || {
    cat "$tmp/ctest.log" >&2
    fail "with $language, a language, catalogue or packaging test fails"
}
grep -E '^[0-9]+% tests passed' "$tmp/ctest.log"

# The new language everywhere the languages are listed.
help=$(LANGUAGE='fi' "$build/ruhalo" --help)
grep -q "^  LANGUAGE=$language ruhalo   " <<<"$help" || fail "--help does not name $language: $help"
[ "$(LANGUAGE=$language "$build/ruhalo" --help | head -1)" = \
    "$(LANGUAGE='fi' "$build/ruhalo" --help | head -1 | tr 'aeAE' 'eaEA')" ] ||
    fail "LANGUAGE=$language ruhalo --help is not the $language catalogue's"
grep -q "<lang>$language</lang>" "$build/packaging/fi.ruhalo.Ruhalo.metainfo.xml" ||
    fail "the metainfo's languages lack $language"
if [ -f "$build/packaging/fi.ruhalo.Ruhalo.desktop" ]; then
    grep -q "^Comment\[$language\]=" "$build/packaging/fi.ruhalo.Ruhalo.desktop" ||
        fail "the desktop entry has no Comment[$language]"
fi
[ ! -e "$build/packaging/$language" ] || fail "a manual page for $language, which has no manual catalogue"
echo "po/$language.po and one line in po/LINGUAS: built, tested, in --help, the metainfo and the desktop entry"
