#!/usr/bin/env bash
# The window under hostile conditions. On SDL's dummy video driver, which
# cannot wait for events without polling, the program refuses to start with
# one line and status 1. On a real X server (Xvfb) a storm of 300 fullscreen
# toggles (a held Alt+Enter) leaves it idle again within a second of the last press,
# and it ends with status 0 as soon as the window is asked to close.
# Wake-ups are the program's context switches (/proc/PID/status), processor
# time its utime + stime (/proc/PID/stat); a storm of 100 and a
# WM_DELETE_WINDOW then end it with status 0 within a second. CTest runs it as
# WindowXvfb.Hostile; the figures measured are in docs/reliability.md.
# Usage: window_hostile.sh BUILD-DIR
set -uo pipefail

build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ruhalo-hostile.XXXXXX")
# shellcheck source=xvfb_lib.sh
source "$(dirname "$0")/xvfb_lib.sh"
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

# Closed standard descriptors and no display: no hang, status 1, and the line
# on standard error where that is open (nothing opened later takes fd 0-2).
for closed in "0" "0 1" "0 1 2"; do
    redirs=""
    for fd in $closed; do redirs="$redirs $fd>&-"; done
    # (2>&- closes the file the line would go to: nothing is looked at then.)
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \
        bash -c "exec timeout 5 '$build/ruhalo-window' $redirs" 2>"$work/closed.err"
    status=$?
    [ "$status" -eq 1 ] || fail "with fd $closed closed and no display: status $status (124: it hung)"
    if [ "$closed" != "0 1 2" ]; then
        [ "$(wc -l <"$work/closed.err")" -eq 1 ] || fail "fd $closed closed: not one line: $(cat "$work/closed.err")"
    fi
    echo "ok: fd $closed closed, no display: status 1 $(head -c 120 "$work/closed.err")"
done

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done
start_xvfb 1280x1024

"$build/ruhalo-window" </dev/null >"$work/window.log" 2>&1 &
game_pid=$!
focus_window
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
close_window 10
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/window.log")"
echo "ok: closed with status 0 within a second"
