#!/usr/bin/env bash
# Checks of the installed game, one per CTest test:
#   installed_files   what `cmake --install` puts where, with --prefix and DESTDIR
#   manual_page       the installed ruhalo(6) renders without warnings
#   desktop_entry     the installed desktop entry validates and starts an installed program
#   metainfo          the installed AppStream metainfo validates
#   install_and_play  the installed terminal program, under a pseudo-terminal, to the map and out
#   debian_package    CI only (CI=true, as root): build the .deb, list it, install it with
#                     apt-get, play it, remove it, check that nothing is left, lintian
# Usage: check.sh CHECK BUILD_DIR SOURCE_DIR HAS_TERMINAL HAS_WINDOW  (the last two 0 or 1)
set -euo pipefail

check=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
has_terminal=$4
has_window=$5
app_id=fi.ruhalo.Ruhalo
# The checks set what they need and take nothing from the caller's
# environment: with TERM=dumb the program would play plain text where a check
# expects the refusal of a missing terminal.
export TERM=xterm-256color LANG=C.UTF-8 LANGUAGE='fi'
unset LC_ALL LC_MESSAGES COLUMNS LINES NO_COLOR COLORTERM

tmp=$(mktemp -d)
sock=$tmp/tmux.sock
cleanup()
{
    if [ -S "$sock" ]; then tmux -S "$sock" kill-server 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}
skip()
{
    echo "SKIPPED: $*"
    exit 77
}

# install_into PREFIX [DESTDIR]: runs `cmake --install` on the build.
install_into()
{
    local log=$tmp/install.log
    if ! DESTDIR=${2:-} cmake --install "$build" --prefix "$1" >"$log" 2>&1; then
        cat "$log" >&2
        fail "cmake --install --prefix $1 ${2:+with DESTDIR=$2} failed"
    fi
}

# The files (and links) below a prefix, one relative path a line, sorted.
list_tree()
{
    (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}

# The languages of po/LINGUAS, and those with a manual catalogue (po/man/<language>.po),
# which the build translates where po4a is found.
languages=$(grep -v '^#' "$source/po/LINGUAS" | xargs)
manual_languages=
if command -v po4a-translate >/dev/null; then
    manual_languages=$(find "$source/po/man" -maxdepth 1 -name '*.po' -printf '%f\n' 2>/dev/null |
        sed 's/\.po$//' | LC_ALL=C sort | xargs)
fi

expected_files()
{
    local language
    {
        [ "$has_terminal" = 1 ] && echo bin/ruhalo
        if [ "$has_window" = 1 ]; then
            echo bin/ruhalo-window
            echo share/applications/$app_id.desktop
            echo share/icons/hicolor/scalable/apps/$app_id.svg
            echo share/man/man6/ruhalo-window.6.gz
            for language in $manual_languages; do echo "share/man/$language/man6/ruhalo-window.6.gz"; done
        fi
        for language in $manual_languages; do echo "share/man/$language/man6/ruhalo.6.gz"; done
        printf '%s\n' share/doc/ruhalo/LICENSE share/doc/ruhalo/OFL-1.1-Terminus.txt \
            share/doc/ruhalo/changelog.gz \
            share/doc/ruhalo/README.md share/doc/ruhalo/copyright \
            share/man/man6/ruhalo.6.gz \
            share/metainfo/$app_id.metainfo.xml
    } | LC_ALL=C sort
}

# The translation of a text in a catalogue (the msgid whole).
translation()
{
    msggrep --no-wrap --msgid --fixed-strings -e "$2" "$1" | msgattrib --no-wrap --translated |
        awk -v RS= -v id="msgid \"$2\"" 'index($0, id) { sub(/.*\nmsgstr "/, ""); sub(/"$/, ""); print }'
}

# --- the game under a pseudo-terminal -------------------------------------

screen_text()
{
    tmux -S "$sock" capture-pane -p -t play 2>/dev/null || true
}

# wait_for WHAT TEST: polls the screen until TEST (a shell function of the
# captured screen) holds, failing with the screen shown if the game ends first
# or nothing happens for a long while.
wait_for()
{
    local what=$1 test=$2 i
    for ((i = 0; i < 600; i++)); do
        screen=$(screen_text)
        if "$test"; then return 0; fi
        if [ -s "$tmp/status" ]; then
            printf '%s\n' "$screen" >&2
            fail "the game ended with status $(cat "$tmp/status") before $what"
        fi
        sleep 0.1
    done
    printf '%s\n' "$screen" >&2
    fail "no $what on the screen"
}

shows_title() { grep -q "Roruvod - mafiapomon manageripeli" <<<"$screen"; }
shows_intro() { grep -q "Olet juuri aloittanut uuden Roruvod-pelin" <<<"$screen"; }
shows_farewell() { grep -q "Kiitos tuestasi ja kiinnostuksesta" <<<"$screen"; }
# The map's prompt: "? " on row 28 (capture drops the trailing blank), the
# cursor just after it, and the status panel drawn.
shows_map_prompt()
{
    [ "$(sed -n 28p <<<"$screen")" = "?" ] &&
        [ "$(tmux -S "$sock" display -p -t play '#{cursor_y},#{cursor_x}')" = "27,2" ] &&
        grep -q "Mafioso Rating" <<<"$screen"
}
has_ended() { [ -s "$tmp/status" ]; }

keys() { tmux -S "$sock" send-keys -t play "$@"; }

# play PROGRAM: from the title to the farewell with "q"; the exit status must be 0.
play()
{
    local program=$1 conf=$tmp/tmux.conf
    echo "set -g default-terminal tmux-256color" >"$conf"
    # From /, with a UTF-8 locale and nothing of the build around it.
    local run
    run="cd / && env -u COLORTERM -u LANGUAGE LC_ALL=C.UTF-8 $(printf %q "$program");"
    run+=" echo \$? >$(printf %q "$tmp/status.new"); mv $(printf %q "$tmp/status.new") $(printf %q "$tmp/status")"
    tmux -S "$sock" -f "$conf" new-session -d -x 80 -y 30 -s play "$run"
    wait_for "title" shows_title
    keys Space
    wait_for "introduction" shows_intro
    keys Space
    wait_for "city map with its prompt" shows_map_prompt
    keys q Enter
    wait_for "farewell" shows_farewell
    keys Space
    wait_for "end of the game" has_ended
    local status
    status=$(cat "$tmp/status")
    [ "$status" = 0 ] || fail "$program ended with status $status, not 0"
    echo "$program: title, introduction, city map, q, farewell, status 0"
}

# --- the checks -----------------------------------------------------------

check_installed_files()
{
    expected_files >"$tmp/expected"
    install_into "$tmp/prefix"
    list_tree "$tmp/prefix" >"$tmp/with-prefix"
    install_into /usr "$tmp/destdir"
    list_tree "$tmp/destdir/usr" >"$tmp/with-destdir"
    [ -z "$(cd "$tmp/destdir" && find . -mindepth 1 -maxdepth 1 ! -name usr)" ] ||
        fail "DESTDIR install wrote outside DESTDIR/usr"
    diff -u "$tmp/expected" "$tmp/with-prefix" || fail "--prefix installs other files than these"
    diff -u "$tmp/expected" "$tmp/with-destdir" || fail "DESTDIR installs other files than these"
    local p=$tmp/prefix program
    for program in ruhalo ruhalo-window; do
        if [ -e "$p/bin/$program" ] && [ ! -x "$p/bin/$program" ]; then
            fail "bin/$program is not executable"
        fi
    done
    if [ "$has_window" = 1 ]; then
        [ "$(readlink "$p/share/man/man6/ruhalo-window.6.gz")" = ruhalo.6.gz ] ||
            fail "ruhalo-window.6.gz is not a link to ruhalo.6.gz"
    fi
    cmp "$source/LICENSE" "$p/share/doc/ruhalo/LICENSE" || fail "installed LICENSE differs"
    cmp "$source/README.md" "$p/share/doc/ruhalo/README.md" || fail "installed README differs"
    echo "installed as expected:"
    cat "$tmp/expected"
}

check_manual_page()
{
    export LC_ALL=C.UTF-8  # a locale that every Debian system has, so man has nothing to say about it
    install_into "$tmp/prefix"
    local page=$tmp/prefix/share/man/man6/ruhalo.6.gz warnings
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns: $warnings"
    warnings=$(zcat "$page" | groff -ww -z -man -Tutf8 2>&1)
    [ -z "$warnings" ] || fail "groff warns: $warnings"
    # Rendered wide and without hyphenation, to find the words whole.
    local text
    text=$(MANWIDTH=200 MANROFFOPT=-rHY=0 man -l "$page" 2>/dev/null | col -b)
    local heading
    for heading in NAME SYNOPSIS DESCRIPTION KEYS "TERMINALS AND COLOURS" "EXIT STATUS" \
        ENVIRONMENT FILES; do
        grep -q "^$heading\$" <<<"$text" || fail "the page has no $heading section"
    done
    grep -q "^RUHALO(6)" <<<"$text" || fail "the page is not ruhalo(6)"
    local word
    for word in ruhalo-window xterm-direct COLORTERM=truecolor TERM COLORTERM LANG; do
        grep -qF -- "$word" <<<"$text" || fail "the page does not mention $word"
    done
    # Every key of the README's key table is on the page.
    local keys_column key
    keys_column=$(sed -n '/^| key | effect |$/,/^$/p' "$source/README.md" | sed -n '3,$p' |
        awk -F'|' 'NF > 2 { print $2 }')
    [ -n "$keys_column" ] || fail "found no key table in the README"
    while IFS= read -r key; do
        key=$(sed 's/^ *//; s/ *$//' <<<"$key")
        [ -n "$key" ] || continue
        grep -qF -- "$key" <<<"$text" || fail "the page does not describe the key \"$key\""
    done < <(printf '%s\n' "${keys_column//, /$'\n'}")
    if [ "$has_window" = 1 ]; then
        [ "$(MANWIDTH=80 man -l "$tmp/prefix/share/man/man6/ruhalo-window.6.gz" 2>&1)" = \
            "$(MANWIDTH=80 man -l "$page" 2>&1)" ] || fail "ruhalo-window(6) is not ruhalo(6)"
    fi
    # Each language's page: no warnings, and its NAME line in its language for whatis.
    local language name
    for language in $manual_languages; do
        local own=$tmp/prefix/share/man/$language/man6/ruhalo.6.gz
        warnings=$(MANWIDTH=80 man --warnings -l "$own" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man warns of the $language page: $warnings"
        warnings=$(zcat "$own" | groff -k -ww -z -man -Tutf8 2>&1)  # -k: the page is UTF-8
        [ -z "$warnings" ] || fail "groff warns of the $language page: $warnings"
        name=$(translation "$source/po/man/$language.po" \
            "ruhalo, ruhalo-window - a text-mode management game about a small-time mafia boss")
        name=${name#*- }
        [ -n "$name" ] || fail "po/man/$language.po does not translate the NAME line"
        grep -qF -- "$name" <<<"$(lexgrog "$own")" ||
            fail "the $language page's NAME line is not its own: $(lexgrog "$own" 2>&1)"
        if [ "$has_window" = 1 ]; then
            [ "$(readlink "$tmp/prefix/share/man/$language/man6/ruhalo-window.6.gz")" = ruhalo.6.gz ] ||
                fail "the $language ruhalo-window(6) is not the $language ruhalo(6)"
        fi
    done
    echo "ruhalo(6) renders without warnings and describes every key of the README;" \
        "the pages of ${manual_languages:-no other language} render and name the game in their language"
}

check_desktop_entry()
{
    [ "$has_window" = 1 ] || skip "no window program in this build, so no desktop entry"
    install_into "$tmp/prefix"
    local p=$tmp/prefix entry=$tmp/prefix/share/applications/$app_id.desktop out
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    local exec icon
    exec=$(sed -n 's/^Exec=//p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -x "$p/bin/${exec%% *}" ] || fail "Exec=$exec is not an installed program"
    [ -f "$p/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not installed"
    grep -qx "Terminal=false" "$entry" || fail "the entry does not say Terminal=false"
    grep -q "^Categories=Game;" "$entry" || fail "the entry is not in the Game category"
    grep -q "<svg" "$p/share/icons/hicolor/scalable/apps/$icon.svg" || fail "the icon is no SVG"
    # Every language of po/LINGUAS names and describes the game, from its catalogue.
    local language key
    for language in $languages; do
        for key in Name GenericName Comment Keywords; do
            grep -q "^$key\[$language\]=." "$entry" || fail "the entry has no ${key}[$language]"
        done
        [ "$(sed -n "s/^Comment\[$language\]=//p" "$entry")" = \
            "$(translation "$source/po/$language.po" "$(sed -n 's/^Comment=//p' "$entry")")" ] ||
            fail "Comment[$language] is not po/$language.po's"
    done
    echo "the desktop entry validates and starts $exec with the icon $icon"
}

check_metainfo()
{
    [ "$has_terminal" = 1 ] || [ "$has_window" = 1 ] || skip "no program in this build to describe"
    install_into /usr "$tmp/root"
    local usr=$tmp/root/usr info=$tmp/root/usr/share/metainfo/$app_id.metainfo.xml out
    out=$(appstreamcli validate --no-net "$info" 2>&1) || fail "appstreamcli validate: $out"
    echo "$out"
    if grep -q "^[EW]:" <<<"$out"; then fail "appstreamcli reports errors or warnings"; fi
    # The whole tree: the metainfo with the desktop entry it launches.
    out=$(appstreamcli validate-tree --no-net "$tmp/root" 2>&1) || fail "appstreamcli validate-tree: $out"
    if grep -q "[EW]: " <<<"$out"; then fail "appstreamcli validate-tree: $out"; fi
    grep -q "<id>$app_id</id>" "$info" || fail "the metainfo is not $app_id"
    # The languages of po/LINGUAS: each in <languages>, with its summary.
    local language
    for language in 'fi' $languages; do
        grep -q "<lang>$language</lang>" "$info" || fail "the metainfo's languages lack $language"
    done
    for language in $languages; do
        grep -q "<summary xml:lang=\"$language\">" "$info" || fail "the metainfo has no $language summary"
    done
    local program
    for program in ruhalo ruhalo-window; do
        if [ -e "$usr/bin/$program" ]; then
            grep -q "<binary>$program</binary>" "$info" || fail "the metainfo omits $program"
        fi
    done
    if [ "$has_window" = 1 ]; then
        grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$info" ||
            fail "the metainfo does not launch the desktop entry"
    fi
}

check_install_and_play()
{
    [ "$has_terminal" = 1 ] || skip "no terminal program (target ruhalo) in this build yet"
    local prefix="$tmp/a prefix"
    install_into "$prefix"
    play "$prefix/bin/ruhalo"
    # Without a terminal it does not start: status 1 and a word on standard error
    # (under the full terminal type set above: TERM=dumb would choose plain text).
    local status=0
    timeout 20 "$prefix/bin/ruhalo" </dev/null >"$tmp/out" 2>"$tmp/err" || status=$?
    [ "$status" = 1 ] || fail "without a terminal, ruhalo ended with status $status, not 1"
    [ -s "$tmp/err" ] || fail "without a terminal, ruhalo said nothing on standard error"
    echo "without a terminal: status 1, \"$(head -1 "$tmp/err")\""
    if [ "$has_window" = 1 ]; then
        # The installed window program starts from / and, with no display, says so.
        status=0
        (cd / && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$prefix/bin/ruhalo-window") \
            </dev/null >"$tmp/out" 2>"$tmp/err" || status=$?
        [ "$status" = 1 ] || fail "without a display, ruhalo-window ended with status $status, not 1"
        [ -s "$tmp/err" ] || fail "without a display, ruhalo-window said nothing on standard error"
        echo "ruhalo-window without a display: status 1, \"$(head -1 "$tmp/err")\""
    fi
}

check_debian_package()
{
    { [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ]; } ||
        skip "installs a system package: runs only in CI (CI=true) as root"
    [ "$has_terminal" = 1 ] || skip "no terminal program (target ruhalo) in this build yet"
    if dpkg-query -W -f='${Status}' ruhalo 2>/dev/null | grep -q "installed"; then
        skip "a package ruhalo is already installed here: left alone"
    fi
    cpack --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1 || {
        cat "$tmp/cpack.log" >&2
        fail "cpack failed"
    }
    local deb
    deb=$(find "$tmp/package" -maxdepth 1 -name 'ruhalo_*.deb')
    [ -n "$deb" ] || fail "cpack made no ruhalo_*.deb"
    echo "== dpkg-deb -I ${deb##*/}"
    dpkg-deb -I "$deb"
    echo "== dpkg-deb -c ${deb##*/}"
    dpkg-deb -c "$deb" | tee "$tmp/contents"
    dpkg-deb -f "$deb" Depends | grep -q "libc6" || fail "no run-time dependencies worked out"
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
    # The package's files, as absolute paths (directories end in /).
    awk '{ print $6 }' "$tmp/contents" | sed 's|^\./|/|' | grep -v '/$' >"$tmp/files"
    grep -qx /usr/bin/ruhalo "$tmp/files" || fail "the package has no /usr/bin/ruhalo"

    package_removed=no
    remove_package()
    {
        [ "$package_removed" = yes ] && return
        package_removed=yes
        DEBIAN_FRONTEND=noninteractive apt-get remove -y ruhalo </dev/null |
            grep -v "^(Reading database"
    }
    trap 'remove_package; cleanup' EXIT
    echo "== apt-get install"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" </dev/null |
        grep -v "^(Reading database"
    dpkg-query -W -f='${Status}\n' ruhalo | grep -qx "install ok installed" ||
        fail "apt-get did not install ruhalo"
    local path
    while IFS= read -r path; do
        [ -e "$path" ] || [ -L "$path" ] || fail "installed package lacks $path"
    done <"$tmp/files"
    [ "$(man -w 6 ruhalo 2>&1)" = /usr/share/man/man6/ruhalo.6.gz ] ||
        fail "man does not find ruhalo(6): $(man -w 6 ruhalo 2>&1)"
    play /usr/bin/ruhalo

    echo "== apt-get remove"
    remove_package
    if dpkg-query -W -f='${Status}' ruhalo 2>/dev/null | grep -qv "not-installed"; then
        fail "after apt-get remove, dpkg still knows ruhalo: $(dpkg-query -W -f='${Status}' ruhalo)"
    fi
    while IFS= read -r path; do
        if [ -e "$path" ] || [ -L "$path" ]; then fail "$path is left after apt-get remove"; fi
    done <"$tmp/files"
    [ ! -e /usr/share/doc/ruhalo ] || fail "/usr/share/doc/ruhalo is left after apt-get remove"
    echo "removed: none of its files is left"

    echo "== lintian ${deb##*/}"
    local status=0
    lintian --fail-on error --tag-display-limit 0 "$deb" || status=$?
    [ "$status" = 0 ] || fail "lintian reports errors (status $status)"
}

case $check in
installed_files | manual_page | desktop_entry | metainfo | install_and_play | debian_package)
    "check_$check"
    ;;
*) fail "no check named $check" ;;
esac
