#!/usr/bin/env bash
# The window on a real X server: starts build/ruhalo-window on an Xvfb screen,
# types the keys that lead past the title and the introduction to the city
# map, and checks that a screenshot of the window is, pixel for pixel, the
# raster picture of the same run on the headless ports (in either phase of the
# cursor's blink). Then closes the window as a window manager would and checks
# that the program ends with status 0; it also checks the window's class.
# CTest runs it as WindowXvfb.Map1x (800x600 screen), WindowXvfb.Map2x
# (1600x1200) and WindowXvfb.Map1xEnglish (LANGUAGE=en); it is skipped,
# saying so, only where Xvfb cannot start.
# Usage: window_xvfb.sh BUILD-DIR SCREEN-WIDTH SCREEN-HEIGHT SCALE [LANGUAGE]
# (LANGUAGE: fi unless given, the window and the headless picture alike)
set -uo pipefail

build=$1 screen_w=$2 screen_h=$3 scale=$4 language=${5:-fi}
win_w=$((640 * scale)) win_h=$((480 * scale))
keys="xx"  # any key ends the title, any key the introduction
work=$(mktemp -d "${TMPDIR:-/tmp}/ruhalo-xvfb.XXXXXX")
keep="$build/tests/window-xvfb-${screen_w}x${screen_h}-$language"

# shellcheck source=xvfb_lib.sh
source "$(dirname "$0")/xvfb_lib.sh"

for tool in Xvfb xdotool import compare; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done

start_xvfb "${screen_w}x${screen_h}"
# The language asked for, whatever the tests' environment says.
export LANGUAGE=$language

"$build/frontends/raster/ruhalo_picture" "$keys" "$win_w" "$win_h" "$work/expected" ||
    fail "the headless picture could not be made"

"$build/ruhalo-window" </dev/null >"$work/window.log" 2>&1 &
game_pid=$!
find_window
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

close_window 50
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/window.log")"
[ -s "$work/window.log" ] && fail "the program wrote: $(cat "$work/window.log")"

echo "ok: ${win_w}x${win_h} window (scale $scale) on ${screen_w}x${screen_h}: the map is pixel-exact" \
    "(cursor $matched), closed with status 0; ${rss_kb} kB resident at the map"
