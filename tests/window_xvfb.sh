#!/usr/bin/env bash
# The window on a real X server: starts build/ruhalo-window on an Xvfb screen,
# types the keys that lead past the title and the introduction to the city
# map, and checks that a screenshot of the window is, pixel for pixel, the
# raster picture of the same run on the headless ports (in either phase of the
# cursor's blink). Then closes the window as a window manager would and checks
# that the program ends with status 0.
# Usage: window_xvfb.sh BUILD-DIR SCREEN-WIDTH SCREEN-HEIGHT SCALE [LANGUAGE]
# (LANGUAGE: fi unless given, the window and the headless picture alike)
set -uo pipefail

build=$1 screen_w=$2 screen_h=$3 scale=$4 language=${5:-fi}
win_w=$((640 * scale)) win_h=$((480 * scale))
keys="xx"  # any key ends the title, any key the introduction
work=$(mktemp -d "${TMPDIR:-/tmp}/ruhalo-xvfb.XXXXXX")
keep="$build/tests/window-xvfb-${screen_w}x${screen_h}-$language"

xvfb_pid= game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool import compare; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done

# Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "SKIP: Xvfb could not start: $(tr '\n' ' ' <"$work/xvfb.log")"
    exit 77
fi
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# The language asked for, whatever the tests' environment says.
export LANGUAGE=$language
# For sanitizer builds: a leak that is libdbus's own.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/window_lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

"$build/tests/ruhalo_window_picture" "$keys" "$win_w" "$win_h" "$work/expected" ||
    fail "the headless picture could not be made"

"$build/ruhalo-window" </dev/null >"$work/window.log" 2>&1 &
game_pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^ruhalo$' 2>/dev/null | head -n 1)
[ -n "$wid" ] || fail "no window appeared: $(cat "$work/window.log")"
# Its class is the desktop entry's StartupWMClass.
xdotool search --class '^fi\.ruhalo\.Ruhalo$' 2>/dev/null | grep -qx "$wid" ||
    fail "the window's class is not fi.ruhalo.Ruhalo"

geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "${win_w}x${win_h}" ] ||
    fail "the window is $geometry, not ${win_w}x${win_h} on a ${screen_w}x${screen_h} screen"

xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool mousemove --window "$wid" 10 10
for ((i = 0; i < ${#keys}; i++)); do
    xdotool key --window "$wid" --clearmodifiers "${keys:i:1}" 2>/dev/null || xdotool key "${keys:i:1}"
    sleep 0.1
done

# The map is drawn as soon as the introduction's key is read; give it a moment.
matched=
for _ in $(seq 50); do
    import -window "$wid" "$work/shot.png" 2>/dev/null || { sleep 0.1; continue; }
    for phase in on off; do
        diff=$(compare -metric AE "$work/expected-$phase.ppm" "$work/shot.png" null: 2>&1)
        if [ "$diff" = "0" ]; then
            matched=$phase
            break 2
        fi
    done
    sleep 0.1
done
if [ -z "$matched" ]; then
    mkdir -p "$keep"
    cp "$work/shot.png" "$work"/expected-*.ppm "$keep/" 2>/dev/null
    fail "the window does not show the map as the grid says ($diff pixels differ; see $keep)"
fi
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$game_pid/status" 2>/dev/null)

# Look the window up again right before closing it: on a loaded machine SDL's
# window can be mapped anew after the first search, and a stale id is refused.
closed=
for _ in 1 2 3; do
    wid=$(timeout 5 xdotool search --onlyvisible --name '^ruhalo$' 2>/dev/null | head -n 1)
    if [ -n "$wid" ] && "$build/tests/ruhalo_x11_close" "$wid" 2>>"$work/close.log"; then
        closed=1
        break
    fi
    sleep 0.2
done
[ -n "$closed" ] || fail "could not ask the window to close: $(cat "$work/close.log")"
for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the program did not end when its window was closed"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/window.log")"
[ -s "$work/window.log" ] && fail "the program wrote: $(cat "$work/window.log")"

echo "ok: ${win_w}x${win_h} window (scale $scale) on ${screen_w}x${screen_h}: the map is pixel-exact" \
    "(cursor $matched), closed with status 0; ${rss_kb} kB resident at the map"
