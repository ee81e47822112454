#!/usr/bin/env bash
# A window test whose Xvfb cannot start (a stand-in that fails at once): it
# skips (status 77) on a developer's machine, and fails (status 1) in CI, told
# by CI=true or by RUHALO_CI=1, as the CI presets set, which require the window.
# With `planted`, the same test over a copy of xvfb_lib.sh that skips in CI
# too: it must fail.
# Usage: xvfb_ci_test.sh SOURCE_DIR [planted]
set -euo pipefail

source=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ "${2:-}" = planted ]; then
    mkdir -p "$tmp/copy/tests"
    # shellcheck disable=SC2016  # the library's own words
    sed 's/fail "$why (CI requires the window)"/:/' "$source/tests/xvfb_lib.sh" >"$tmp/copy/tests/xvfb_lib.sh"
    ! cmp -s "$source/tests/xvfb_lib.sh" "$tmp/copy/tests/xvfb_lib.sh" || { echo "FAIL: nothing planted" >&2; exit 1; }
    if bash "$0" "$tmp/copy" >"$tmp/planted.log" 2>&1; then
        echo "FAIL: the test passes over a library that skips in CI: $(cat "$tmp/planted.log")" >&2
        exit 1
    fi
    echo "fails over a library that skips in CI: $(cat "$tmp/planted.log")"
    exit 0
fi
mkdir "$tmp/bin"
printf '#!/bin/sh\necho "no screens here" >&2\nexit 1\n' >"$tmp/bin/Xvfb"
chmod +x "$tmp/bin/Xvfb"

# start_xvfb in a shell of its own, under ENV...; its status.
start_status()
{
    local status=0
    # shellcheck disable=SC2016  # the inner shell's arguments
    env -u CI -u RUHALO_CI "$@" PATH="$tmp/bin:$PATH" bash -c '
        build=$1 work=$(mktemp -d "$2/work.XXXXXX")
        source "$3/tests/xvfb_lib.sh"
        start_xvfb 800x600
        echo "started"' bash "$tmp" "$tmp" "$source" >"$tmp/out" 2>&1 || status=$?
    echo "$status"
}

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

[ "$(start_status)" = 77 ] || fail "a developer's machine: not a skip: $(cat "$tmp/out")"
grep -q "^SKIP: Xvfb could not start: no screens here" "$tmp/out" || fail "the skip does not say why: $(cat "$tmp/out")"
for ci in CI=true CI=1 RUHALO_CI=1; do
    [ "$(start_status "$ci")" = 1 ] || fail "$ci: not a failure: $(cat "$tmp/out")"
    grep -q "FAIL: Xvfb could not start.*CI requires the window" "$tmp/out" ||
        fail "$ci: the failure does not say why: $(cat "$tmp/out")"
done
[ "$(start_status CI=false RUHALO_CI=0)" = 77 ] || fail "CI=false RUHALO_CI=0: not a skip: $(cat "$tmp/out")"
echo "Xvfb that cannot start: a skip on a developer's machine, a failure in CI"
