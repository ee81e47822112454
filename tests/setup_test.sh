#!/usr/bin/env bash
# The setup step of each Makefile command (scripts/setup.sh), run against
# stand-ins for dpkg-query, apt-get, sudo and id on a PATH of their own, so
# that nothing is installed and the machine's own packages do not count.
# One CTest test per case:
#   play_dry_run     on a fresh root (no package there), `make play`'s step
#                    would install the terminal game's packages and no other
#   silent           with every package there, each command's step is silent,
#                    succeeds and runs neither apt-get nor sudo
#   installs_missing only the missing packages go to apt-get, through sudo
#                    for a user, straight as root, and with no sudo a user
#                    gets one line and status 1
#   test_takes_all   `make test` installs every package of every command
#   readme_names_them  the README's table names each command's packages as
#                    scripts/packages.txt lists them
#   usage_errors     an empty, unknown or missing command (and `make setup
#                    SETUP=`) is a usage error: status 2, one line, nothing run
# Usage: setup_test.sh CASE SOURCE_DIR
set -euo pipefail

case_name=$1
source=$(cd "$2" && pwd)
setup=$source/scripts/setup.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# A PATH with the few tools setup.sh uses and the stand-ins. INSTALLED names
# the packages dpkg-query reports installed; calls to apt-get and sudo are
# written to $tmp/calls.
bin=$tmp/bin
mkdir -p "$bin"
for tool in bash sed dirname cat env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
shift 2  # -W -f=FORMAT
for p in "$@"; do
    case " $INSTALLED " in *" $p "*) echo "$p install ok installed" ;; *) echo "dpkg-query: no packages found matching $p" >&2 ;; esac
done
STUB
cat >"$bin/apt-get" <<STUB
#!/bin/bash
echo "apt-get \$*" >>"$tmp/calls"
STUB
cat >"$bin/sudo-stand-in" <<STUB
#!/bin/bash
echo "sudo \$*" >>"$tmp/calls"
exec "\$@"
STUB
cat >"$bin/id" <<'STUB'
#!/bin/bash
echo "${USER_ID:-1000}"
STUB
chmod +x "$bin"/*

run_setup()
{
    env -i PATH="$bin" INSTALLED="${INSTALLED:-}" USER_ID="${USER_ID:-}" bash "$setup" "$@"
}

# Every package of a command, its @commands' included.
all_of()
{
    run_setup --list "$1" | sort
}
commands=$(sed 's/#.*//' "$source/scripts/packages.txt" | awk 'NF { print $1 }' | sort -u)

case $case_name in
play_dry_run)
    # The terminal game's packages: the compiler, CMake, Ninja, pkg-config,
    # ncurses (and make, which runs the step).
    printf '%s\n' g++ make cmake ninja-build pkg-config libncurses-dev ncurses-term | sort >"$tmp/expected"
    INSTALLED="" run_setup --dry-run play | sort >"$tmp/would"
    diff -u "$tmp/expected" "$tmp/would" || fail "make play's step would install other packages"
    for heavy in chromium emscripten clang-14 xvfb imagemagick libsdl2-dev googletest \
                 libbenchmark-dev lintian appstream nodejs; do
        ! grep -qx "$heavy" "$tmp/would" || fail "make play's step would install $heavy"
    done
    [ ! -e "$tmp/calls" ] || fail "the dry run called: $(cat "$tmp/calls")"
    echo "make play's step on a fresh root would install: $(tr '\n' ' ' <"$tmp/would")"
    ;;
silent)
    ln -s "$bin/sudo-stand-in" "$bin/sudo"
    printf '#!/bin/bash\n' >"$bin/npm" && chmod +x "$bin/npm"
    for command in $commands; do
        INSTALLED=$(all_of "$command" | tr '\n' ' ')
        out=$(INSTALLED=$INSTALLED run_setup "$command" 2>&1) || fail "make $command's step failed: $out"
        [ -z "$out" ] || fail "make $command's step, with every package there, said: $out"
    done
    [ ! -e "$tmp/calls" ] || fail "with every package there: $(cat "$tmp/calls")"
    echo "silent with every package there: $(xargs <<<"$commands")"
    ;;
installs_missing)
    ln -s "$bin/sudo-stand-in" "$bin/sudo"
    there=$(all_of window | grep -vx -e libsdl2-dev -e imagemagick | tr '\n' ' ')
    INSTALLED=$there USER_ID=1000 run_setup window >/dev/null
    printf '%s\n' "sudo apt-get update -qq" "apt-get update -qq" \
        "sudo apt-get install -y -qq --no-install-recommends libsdl2-dev imagemagick" \
        "apt-get install -y -qq --no-install-recommends libsdl2-dev imagemagick" >"$tmp/expected"
    diff -u "$tmp/expected" "$tmp/calls" || fail "a user's install is not these calls through sudo"
    rm "$tmp/calls"
    INSTALLED=$there USER_ID=0 run_setup window >/dev/null
    printf '%s\n' "apt-get update -qq" \
        "apt-get install -y -qq --no-install-recommends libsdl2-dev imagemagick" >"$tmp/expected"
    diff -u "$tmp/expected" "$tmp/calls" || fail "root's install is not these calls"
    rm "$tmp/calls" "$bin/sudo"
    status=0
    INSTALLED=$there USER_ID=1000 run_setup window >"$tmp/out" 2>"$tmp/err" || status=$?
    [ "$status" = 1 ] || fail "a user without sudo: status $status, not 1"
    { [ "$(wc -l <"$tmp/err")" = 1 ] && grep -q "libsdl2-dev imagemagick" "$tmp/err"; } ||
        fail "a user without sudo was not told in one line: $(cat "$tmp/err")"
    [ ! -e "$tmp/calls" ] || fail "without sudo, still called: $(cat "$tmp/calls")"
    echo "installs only what is missing: through sudo, as root, and says so without sudo"
    ;;
test_takes_all)
    all_of test >"$tmp/test"
    for command in $commands; do
        missing=$(all_of "$command" | comm -23 - "$tmp/test")
        [ -z "$missing" ] || fail "make test lacks what make $command installs: $missing"
    done
    echo "make test installs every package of: $(xargs <<<"$commands")"
    ;;
readme_names_them)
    # | `make COMMAND` | its own packages | and those of `make OTHER` ... |
    for command in $commands; do
        row=$(grep "^| \`make $command\` |" "$source/README.md") ||
            fail "the README's table has no row for make $command"
        own=$(awk -F'|' '{ print $3 }' <<<"$row" | tr ' ' '\n' | sed '/^$/d' | sort)
        # shellcheck disable=SC2016  # the README's backquotes, not the shell's
        takes=$(awk -F'|' '{ print $4 }' <<<"$row" | grep -o '`make [a-z]*`' | sed 's/`make \(.*\)`/\1/' | sort || true)
        listed=$(sed 's/#.*//' "$source/scripts/packages.txt" | awk -v c="$command" '$1 == c { $1 = ""; print }' |
            tr ' ' '\n' | sed '/^$/d')
        [ "$own" = "$(grep -v '^@' <<<"$listed" | sed 's/^?//' | sort)" ] ||
            fail "the README names for make $command: $(xargs <<<"$own"); scripts/packages.txt: $(xargs <<<"$listed")"
        [ "$takes" = "$(grep '^@' <<<"$listed" | sed 's/^@//' | sort || true)" ] ||
            fail "the README says make $command takes in: $(xargs <<<"$takes"); scripts/packages.txt: $(xargs <<<"$listed")"
    done
    echo "the README names every command's packages"
    ;;
usage_errors)
    # Each row: the arguments, separated by "|" ('' an empty argument).
    while IFS= read -r row; do
        IFS='|' read -r -a args <<<"$row"
        [ "$row" = "<none>" ] && args=()
        for i in "${!args[@]}"; do [ "${args[i]}" = "''" ] && args[i]=; done
        status=0
        INSTALLED="" run_setup "${args[@]}" >"$tmp/out" 2>"$tmp/err" || status=$?
        [ "$status" = 2 ] || fail "setup.sh with [$row]: status $status, not 2"
        [ "$(wc -l <"$tmp/err")" = 1 ] || fail "setup.sh with [$row] said: $(cat "$tmp/err")"
        [ ! -s "$tmp/out" ] || fail "setup.sh with [$row] wrote: $(cat "$tmp/out")"
        [ ! -e "$tmp/calls" ] || fail "setup.sh with [$row] called: $(cat "$tmp/calls")"
    done <<'ROWS'
''
nosuch
--dry-run|''
--list|''
--dry-run|nosuch
--dry-run
<none>
play|window
ROWS
    # The Makefile passes SETUP as one argument, empty too.
    ln -s "$(command -v make)" "$bin/make"
    status=0
    env -i PATH="$bin" make -s -C "$source" setup SETUP= >"$tmp/out" 2>&1 || status=$?
    [ "$status" = 2 ] || fail "make setup SETUP=: status $status"
    grep -q "usage: setup.sh" "$tmp/out" || fail "make setup SETUP= said: $(cat "$tmp/out")"
    echo "usage errors: an empty, unknown or missing command, and make setup SETUP="
    ;;
*)
    fail "no case $case_name"
    ;;
esac
