#!/usr/bin/env bash
# The form the guide asks for, one check a tool, each over the tracked files:
#   TOOL clang-format: the C++ sources against the committed .clang-format
#   TOOL shellcheck: the shell scripts (*.sh and .ci/run) under .shellcheckrc
#   TOOL eslint: the page's script, its tools and the browser tests under
#                .eslintrc.json (Debian's eslint)
# With `planted`, the same check over a copy of those files: clean as copied,
# then failing, naming the file, once a fault of the tool's kind is planted
# in the copy.
# A tool that is missing skips the test (status 77), except in CI (CI=true or
# RUHALO_CI=1, as the CI presets set), where make test has installed it.
# Usage: form_check.sh TOOL SOURCE_DIR [planted]
set -euo pipefail

tool=$1
source=$(cd "$2" && pwd)
mode=${3:-check}

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# Debian's eslint finds its modules there, whichever Node.js runs it.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if ! command -v "$tool" >/dev/null; then
    if [ "${CI:-}" = true ] || [ "${CI:-}" = 1 ] || [ "${RUHALO_CI:-}" = 1 ]; then
        fail "$tool not found: make test installs it"
    fi
    echo "SKIP: $tool not found (make test installs it)"
    exit 77
fi

# The files each tool checks, relative to ROOT: the tracked ones in a clone,
# every one in a copy.
files()
{
    local root=$1
    local -a patterns
    case $tool in
        clang-format) patterns=('*.cpp' '*.hpp' '*.h') ;;
        shellcheck) patterns=('*.sh' '.ci/run') ;;
        eslint) patterns=('frontends/browser/*.js' 'tests/web/*.js') ;;
        *) fail "no such check: $tool" ;;
    esac
    if git -C "$root" rev-parse --show-toplevel >/dev/null 2>&1 &&
        [ "$(git -C "$root" rev-parse --show-toplevel)" = "$root" ]; then
        git -C "$root" ls-files -- "${patterns[@]}"
    else
        (cd "$root" && for p in "${patterns[@]}"; do
            case $p in
                */*) find . -path "./$p" -type f ;;
                *) find . -name "$p" -type f ;;
            esac
        done | sed 's|^\./||' | grep -v -e '^build' -e '/node_modules/' | sort -u)
    fi
}

# The tool over ROOT's files: its findings on standard output, its status.
run()
{
    local root=$1
    local -a list
    mapfile -t list < <(files "$root")
    [ "${#list[@]}" -gt 0 ] || fail "no files for $tool in $root"
    case $tool in
        clang-format) (cd "$root" && clang-format --dry-run -Werror "${list[@]}" 2>&1) ;;
        shellcheck) (cd "$root" && shellcheck -f gcc "${list[@]}" 2>&1) ;;
        eslint) (cd "$root" && eslint --no-color "${list[@]}" 2>&1) ;;
    esac
}

if [ "$mode" = check ]; then
    if ! out=$(run "$source"); then
        echo "$out"
        fail "$tool finds the sources' form wrong (above)"
    fi
    echo "$tool: $(files "$source" | wc -l) files clean"
    exit 0
fi

[ "$mode" = planted ] || fail "usage: form_check.sh TOOL SOURCE_DIR [planted]"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/tree
mkdir -p "$copy"
(cd "$source" && files "$source" | while IFS= read -r f; do
    mkdir -p "$copy/$(dirname "$f")"
    cp "$f" "$copy/$f"
done)
for config in .clang-format .shellcheckrc .eslintrc.json; do cp "$source/$config" "$copy/"; done
out=$(run "$copy") || { echo "$out"; fail "the copy is not clean before the fault"; }

# A fault of the tool's kind, in a file it checks, and the words of its finding.
plant()
{
    printf '%s\n' "$2" >>"$copy/$1"
    planted+=("$1")
}
planted=()
# shellcheck disable=SC2016  # the planted line's own unquoted expansion
case $tool in
    clang-format) plant console/number_form.cpp 'int  plantedFault ( ) {return 0 ;}' ;;
    shellcheck) plant scripts/setup.sh 'echo $planted_fault' ;;
    eslint)
        # One fault under each of the configuration's parts: an unused local in
        # the page's script, an undefined name in the tests.
        plant frontends/browser/page/core.js 'function plantedFault() { const unused = 1; }'
        plant tests/web/site.js 'plantedFault();'
        ;;
esac
if out=$(run "$copy"); then
    fail "$tool passes with a planted fault in ${planted[*]}"
fi
for f in "${planted[@]}"; do
    grep -qF "$f" <<<"$out" || fail "$tool does not name $f, where the fault is: $out"
done
echo "$tool fails on the fault planted in ${planted[*]}"
