# What the window's Xvfb tests share; sourced, after `build` and `work` are set.
# shellcheck shell=bash
#   start_xvfb WxH [DEPTH]  a screen of its own, 24 bits deep unless told (SKIP,
#                           status 77, where Xvfb cannot start; a failure in CI,
#                           CI=true or RUHALO_CI=1 as the CI presets set, which
#                           require the window)
#   close_window TENTHS     asks the window to close as a window manager would and
#                           waits up to TENTHS tenths of a second for the program;
#                           its exit status is then in $status
# shellcheck disable=SC2154  # build and work: the caller's
xvfb_pid='' game_pid=''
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

start_xvfb() {
    # Xvfb picks a free display and writes its number once it accepts clients.
    rm -f "$work/display"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x${2:-24}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$work/display" ]; then
        local why
        why="Xvfb could not start: $(tr '\n' ' ' <"$work/xvfb.log")"
        if [ "${CI:-}" = true ] || [ "${CI:-}" = 1 ] || [ "${RUHALO_CI:-}" = 1 ]; then
            fail "$why (CI requires the window)"
        fi
        echo "SKIP: $why"
        exit 77
    fi
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
    # For sanitizer builds: a leak that is libdbus's own.
    LSAN_OPTIONS="suppressions=$(dirname "${BASH_SOURCE[0]}")/window_lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    export LSAN_OPTIONS
}

close_window() {
    # Look the window up again right before closing it: on a loaded machine SDL's
    # window can be mapped anew after the first search, and a stale id is refused.
    local closed='' wid
    for _ in 1 2 3; do
        wid=$(timeout 5 xdotool search --onlyvisible --name '^ruhalo$' 2>/dev/null | head -n 1)
        if [ -n "$wid" ] && "$build/tests/ruhalo_x11_close" "$wid" 2>>"$work/close.log"; then
            closed=1
            break
        fi
        sleep 0.2
    done
    [ -n "$closed" ] || fail "could not ask the window to close: $(cat "$work/close.log")"
    for _ in $(seq "$1"); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the program still runs $(($1 / 10)) s after its window was closed"
    wait "$game_pid"
    # shellcheck disable=SC2034  # the caller's to read
    status=$?
    game_pid=
}

# The game's window once it shows, its id in $wid; fail with the window's log
# ($work/window.log) when none comes.
find_window() {
    wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^ruhalo$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] || fail "no window appeared: $(cat "$work/window.log")"
}

# The same, with the keyboard's focus.
focus_window() {
    find_window
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool mousemove --window "$wid" 10 10
}
