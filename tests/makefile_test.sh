#!/usr/bin/env bash
# The Makefile's commands against stand-ins for cmake, emcmake, dpkg-query,
# npm and node on a PATH of their own, on a copy of the Makefile and scripts/,
# so that nothing is built and the commands' own lines are what is tested.
# One CTest test per case:
#   build_dirs       `make play`, `window`, `soak`, `check-floats` and `bench`
#                    run the programs of BUILD, relative or absolute
#   web_port_taken   `make web` with its port taken: one line naming the port
#                    and WEB_PORT, the server's status 1, no "Play at"; and a
#                    free port says "Play at" only once it listens
# Usage: makefile_test.sh CASE SOURCE_DIR
set -euo pipefail

case_name=$1
source=$(cd "$2" && pwd)
tmp=$(mktemp -d)
server=
# The server's process group, make and Python together.
trap '[ -z "$server" ] || kill -- "-$server" 2>/dev/null; rm -rf "$tmp"' EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# The tree make runs in: the Makefile and the scripts, nothing built.
work=$tmp/work
mkdir -p "$work/tests/web/node_modules"
cp "$source/Makefile" "$work/"
cp -r "$source/scripts" "$work/"
cp "$source/tests/web/package.json" "$source/tests/web/package-lock.json" "$work/tests/web/"
touch "$work/tests/web/node_modules/.package-lock.json"

# A built site as the Makefile reads it: the build's list of its files
# (site-files.txt beside it) and the files.
built_site()
{
    mkdir -p "$1/site/lang"
    printf '%s\n' 'first index.html text/html; charset=utf-8' 'first ruhalo.wasm application/wasm' \
        'later lang/en.txt text/plain; charset=utf-8' >"$1/site-files.txt"
    (cd "$1/site" && touch index.html lang/en.txt && echo module >ruhalo.wasm && echo unlisted >other.png)
}

bin=$tmp/bin
mkdir -p "$bin"
for tool in bash sed dirname cat env make sh nproc date wc sleep gzip; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
# Debian's own Python (a user's shim would need its own environment).
ln -s "$(PATH=/usr/bin:/bin command -v python3)" "$bin/python3"
for tool in cmake emcmake npm node; do printf '#!/bin/sh\nexit 0\n' >"$bin/$tool"; done
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
shift 2
for p in "$@"; do echo "$p install ok installed"; done
STUB
chmod +x "$bin"/*

# A program of the build: it says where it ran from.
fake_program()
{
    mkdir -p "$(dirname "$1")"
    # shellcheck disable=SC2016  # the stand-in's own $0
    printf '#!/bin/sh\necho "ran $0"\n' >"$1"
    chmod +x "$1"
}

run_make()
{
    env -i PATH="$bin" HOME="$tmp" make -s -C "$work" "$@"
}

case $case_name in
build_dirs)
    built_site "$tmp/web"
    for build in relative/b "$tmp/absolute/b"; do
        case $build in /*) root=$build ;; *) root=$work/$build ;; esac
        # Each row: the command and the programs it runs, under BUILD.
        while read -r command programs; do
            for program in $programs; do fake_program "$root/$program"; done
            out=$(run_make "$command" BUILD="$build" WEB="$tmp/web" 2>&1) ||
                fail "make $command BUILD=$build: $out"
            for program in $programs; do
                grep -q "^ran .*/$program\$" <<<"$out" ||
                    fail "make $command BUILD=$build did not run $program: $out"
            done
        done <<'ROWS'
play ruhalo
window ruhalo-window
soak soak/ruhalo_soak
check-floats fuzz/ruhalo_check_floats
bench bench/ruhalo_core_bench bench/ruhalo_perf
ROWS
    done
    # The page's bytes: the first visit's files and the largest language's, as the build lists them.
    sizes=0
    for file in index.html ruhalo.wasm lang/en.txt; do
        sizes=$((sizes + $(gzip -9nc "$tmp/web/site/$file" | wc -c)))
    done
    out=$(run_make web-build WEB="$tmp/web" 2>&1) || fail "make web-build: $out"
    grep -q "^Page: $sizes bytes" <<<"$out" || fail "make web-build, the listed files being $sizes bytes: $out"
    echo "play, window, soak, check-floats and bench run the programs of a relative and an absolute BUILD"
    ;;
web_port_taken)
    built_site "$tmp/web"
    # A port held by another listener.
    setsid "$bin/python3" - "$tmp/port" <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
time.sleep(60)
PY
    server=$!
    for _ in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.1; done
    port=$(cat "$tmp/port")
    status=0
    run_make web WEB="$tmp/web" WEB_PORT="$port" >"$tmp/out" 2>"$tmp/err" || status=$?
    [ "$status" != 0 ] || fail "make web on a taken port succeeded"
    ! grep -q "Play at" "$tmp/out" || fail "make web said \"Play at\" on a taken port: $(cat "$tmp/out")"
    ! grep -q Traceback "$tmp/err" || fail "make web on a taken port: $(cat "$tmp/err")"
    line=$(grep -v '^make: \*\*\*' "$tmp/err" || true)
    { [ "$(wc -l <<<"$line")" = 1 ] && grep -q "port $port" <<<"$line" && grep -q WEB_PORT <<<"$line"; } ||
        fail "make web on a taken port said: $(cat "$tmp/err")"
    status=0
    "$bin/python3" "$work/scripts/serve_web.py" "$port" "$tmp/web/site" >"$tmp/out" 2>"$tmp/err" || status=$?
    [ "$status" = 1 ] || fail "the server on a taken port: status $status, not 1"
    kill -- "-$server" 2>/dev/null || kill "$server"
    wait "$server" 2>/dev/null || true
    server=
    # The port free: "Play at" once the server answers.
    setsid env -i PATH="$bin" HOME="$tmp" make -s -C "$work" web WEB="$tmp/web" WEB_PORT="$port" \
        >"$tmp/out" 2>"$tmp/err" &
    server=$!
    for _ in $(seq 100); do grep -q "Play at" "$tmp/out" && break; sleep 0.1; done
    grep -q "Play at http://127.0.0.1:$port/" "$tmp/out" || fail "make web on a free port said: $(cat "$tmp/out" "$tmp/err")"
    "$bin/python3" -c "import socket; socket.create_connection(('127.0.0.1', $port), 2)" ||
        fail "\"Play at\" came before the server listened"
    echo "make web: a taken port $port is one line, a free one says Play at once it listens"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
