#!/usr/bin/env bash
# The window under hostile conditions. On SDL's dummy video driver, which
# cannot wait for events without polling, the program refuses to start with
# one line and status 1. On a real X server (Xvfb) a storm of 300 fullscreen
# toggles (a held Alt+Enter) leaves it idle again within a second of the last press,
# and it ends with status 0 as soon as the window is asked to close.
# Wake-ups are the program's context switches (/proc/PID/status), processor
# time its utime + stime (/proc/PID/stat).
# Usage: window_hostile.sh BUILD-DIR
set -uo pipefail

build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ruhalo-hostile.XXXXXX")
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
wakeups() { awk '/ctxt_switches/ {n += $2} END {print n}' "/proc/$1/status"; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The dummy driver: refused at once, one line, status 1.
SDL_VIDEODRIVER=dummy timeout 5 "$build/ruhalo-window" </dev/null >"$work/dummy.out" 2>"$work/dummy.err"
status=$?
[ "$status" -eq 1 ] || fail "on the dummy driver the program ended with status $status (124: it ran)"
[ "$(wc -l <"$work/dummy.err")" -eq 1 ] || fail "not one line: $(cat "$work/dummy.err")"
grep -q "dummy" "$work/dummy.err" || fail "the line does not name the driver: $(cat "$work/dummy.err")"
[ -s "$work/dummy.out" ] && fail "it wrote to standard output: $(cat "$work/dummy.out")"
echo "ok: the dummy driver is refused: $(cat "$work/dummy.err")"

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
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
export LSAN_OPTIONS="suppressions=$(dirname "$0")/window_lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

"$build/ruhalo-window" </dev/null >"$work/window.log" 2>&1 &
game_pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^ruhalo$' 2>/dev/null | head -n 1)
[ -n "$wid" ] || fail "no window appeared: $(cat "$work/window.log")"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool mousemove --window "$wid" 10 10
sleep 0.3
# Past the title's animation to the introduction, which waits for a key: idle.
xdotool key x
sleep 0.5
w0=$(wakeups "$game_pid")
sleep 1
before=$(($(wakeups "$game_pid") - w0))

# 300 presses of Alt+Enter as fast as the server takes them (on a bare X
# server these are what each wait for the window system longest).
keys=()
for _ in $(seq 300); do keys+=(alt+Return); done
start_wakeups=$(wakeups "$game_pid")
xdotool key --delay 1 "${keys[@]}" || fail "xdotool could not press Alt+Enter"
xdotool sync 2>/dev/null
# Idle within a second of the last press: the second after it costs next to nothing.
sleep 1
w0=$(wakeups "$game_pid") t0=$(ticks "$game_pid")
sleep 1
w1=$(wakeups "$game_pid") t1=$(ticks "$game_pid")
storm=$((w0 - start_wakeups)) idle=$((w1 - w0)) cpu=$((t1 - t0))
echo "300 toggles: $before wake-ups in the second before; $storm until a second after the last" \
    "press; then $idle wake-ups and $cpu ticks of processor time in one second"
[ "$idle" -le 20 ] || fail "$idle wake-ups in the second after the storm had passed"
[ "$cpu" -le 5 ] || fail "$cpu ticks of processor time in the second after the storm"

# A storm and the close together: the close is honoured at once.
xdotool key --delay 1 "${keys[@]:0:100}"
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
for _ in $(seq 10); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the program still runs 1 s after its window was closed"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/window.log")"
echo "ok: closed with status 0 within a second"
