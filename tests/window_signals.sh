#!/usr/bin/env bash
# The window's signals and an X server that does not answer. SIGTERM and
# SIGINT end ruhalo-window by that signal (143, 130), as they end ruhalo:
# at the map on a running server, with the server stopped (SIGSTOP) before
# the window opens and at the map (the blink waits on it), and on a socket
# that accepts and never answers or answers garbage, each within a second
# and without spinning meanwhile. XAUTHORITY naming a device (/dev/urandom)
# is one line and status 1 at once, not an endless read. On a 16-bit visual
# the blink redraws the cursor's cell alone: the map prompt costs next to no
# processor time. CTest runs it as WindowXvfb.Signals; the figures are in
# docs/reliability.md.
# Usage: window_signals.sh BUILD-DIR
set -uo pipefail

build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ruhalo-signals.XXXXXX")
# shellcheck source=xvfb_lib.sh
source "$(dirname "$0")/xvfb_lib.sh"
listener_pid=
trap '[ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill -CONT "$xvfb_pid" 2>/dev/null; cleanup' EXIT
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done

# With job control on, so that the program does not start with SIGINT
# ignored, as a script's background commands otherwise do.
start_window() {
    set -m
    "$build/ruhalo-window" </dev/null >"$work/window.log" 2>&1 &
    game_pid=$!
    set +m
}
# Sends the signal and waits up to a second for the end; its status is then in $status.
signal_and_wait() {
    local sig=$1 what=$2
    kill -0 "$game_pid" 2>/dev/null || fail "$what: the program had ended before SIG$sig: $(cat "$work/window.log")"
    kill "-$sig" "$game_pid"
    for _ in $(seq 10); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        kill -KILL "$game_pid"
        wait "$game_pid" 2>/dev/null
        game_pid=
        fail "$what: still running a second after SIG$sig"
    fi
    wait "$game_pid"
    status=$?
    game_pid=
}
expect_signal_end() {
    local sig=$1 what=$2 number
    number=$(kill -l "$sig")
    signal_and_wait "$sig" "$what"
    [ "$status" -eq $((128 + number)) ] ||
        fail "$what: SIG$sig ended it with status $status, not $((128 + number))"
    echo "ok: $what: SIG$sig ended it within a second, status $status"
}
to_map() {
    focus_window
    sleep 0.3
    xdotool key x
    sleep 0.3
    xdotool key space
    sleep 0.5
}

# A display whose socket accepts and then never answers, or answers garbage.
for answer in silence garbage; do
    rm -f "$work/port"
    python3 - "$work/port" "$answer" <<'PY' &
import os, socket, sys, time
for n in range(300, 600):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", 6000 + n))
    except OSError:
        continue
    break
s.listen()
open(sys.argv[1] + ".tmp", "w").write(str(n))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
c, _ = s.accept()
if sys.argv[2] == "garbage":
    c.sendall(os.urandom(65536))
time.sleep(60)
PY
    listener_pid=$!
    for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
    [ -s "$work/port" ] || fail "the listener did not start"
    DISPLAY="127.0.0.1:$(cat "$work/port")" start_window
    sleep 1
    if [ "$answer" = garbage ] && ! kill -0 "$game_pid" 2>/dev/null; then
        wait "$game_pid"
        status=$?
        game_pid=
        [ "$status" -eq 1 ] || fail "a server answering garbage: status $status: $(tail -c 3000 "$work/window.log")"
        echo "ok: a server answering garbage: status 1 at once"
    else
        t0=$(ticks "$game_pid")
        sleep 1
        spent=$(($(ticks "$game_pid") - t0))
        [ "$spent" -le 2 ] || fail "a server answering $answer: $spent ticks of processor time in a second"
        expect_signal_end TERM "a server answering $answer"
    fi
    kill "$listener_pid" 2>/dev/null
    wait "$listener_pid" 2>/dev/null
    listener_pid=
done

start_xvfb 1280x1024
# XAUTHORITY naming a device: one line, status 1, at once.
start=$(date +%s%N)
XAUTHORITY=/dev/urandom timeout -k 1 5 "$build/ruhalo-window" </dev/null >"$work/auth.out" 2>"$work/auth.err"
status=$?
took=$((($(date +%s%N) - start) / 1000000))
[ "$status" -eq 1 ] || fail "XAUTHORITY=/dev/urandom: status $status (124: it kept reading)"
{ [ "$(wc -l <"$work/auth.err")" -eq 1 ] && grep -q XAUTHORITY "$work/auth.err"; } ||
    fail "XAUTHORITY=/dev/urandom: not one line naming it: $(cat "$work/auth.err")"
[ "$took" -lt 1000 ] || fail "XAUTHORITY=/dev/urandom: $took ms"
echo "ok: XAUTHORITY=/dev/urandom: status 1 in $took ms: $(cat "$work/auth.err")"

# At the map on a running server: SIGTERM and SIGINT end it by the signal.
for sig in TERM INT; do
    start_window
    to_map
    expect_signal_end "$sig" "at the map"
done

# The server stopped before the window opens.
kill -STOP "$xvfb_pid"
start_window
sleep 1
expect_signal_end TERM "the server stopped before the window opened"
kill -CONT "$xvfb_pid"

# The server stopped at the map: the next blink waits on it.
start_window
to_map
kill -STOP "$xvfb_pid"
sleep 1
expect_signal_end INT "the server stopped at the map"
kill -CONT "$xvfb_pid"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null

# A 16-bit visual: the blink draws the cursor's cell only.
start_xvfb 1280x1024 16
start_window
to_map
sleep 1
t0=$(ticks "$game_pid")
sleep 5
spent=$(($(ticks "$game_pid") - t0))
echo "16-bit visual, 5 s at the map prompt: $spent ticks of processor time"
[ "$spent" -le 5 ] || fail "the blink on a 16-bit visual costs $spent ticks in 5 s"
expect_signal_end TERM "at the map on a 16-bit visual"
