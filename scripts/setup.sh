#!/usr/bin/env bash
# Installs the Debian packages that one command of the Makefile needs, as
# scripts/packages.txt lists them: only those missing, as root or through sudo,
# and nothing, silently, when all are there. Safe to run any number of times.
#   scripts/setup.sh COMMAND             play, window, web, bench, package or test
#   scripts/setup.sh --dry-run COMMAND   the packages it would install, one a line
#   scripts/setup.sh --list COMMAND      every package COMMAND needs, one a line
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
list=$here/packages.txt
usage="usage: setup.sh [--dry-run | --list] COMMAND"

mode=install
case ${1:-} in
--dry-run) mode=dry-run; shift ;;
--list) mode=list; shift ;;
esac
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
# An empty name would match the list's blank lines, and an option is no command.
case $1 in
'' | -*) echo "$usage" >&2; exit 2 ;;
esac

# The packages of a command, with those of the commands it takes in, each once.
declare -A taken=()
packages=()
collect()
{
    local command=$1 name words word found=0
    while read -r name words; do
        { [ -n "$name" ] && [ "$name" = "$command" ]; } || continue
        found=1
        for word in $words; do
            if [ "${word#@}" != "$word" ]; then
                collect "${word#@}"
            elif [ -z "${taken[$word]:-}" ]; then
                taken[$word]=1
                packages+=("$word")
            fi
        done
    done < <(sed 's/#.*//' "$list")
    [ "$found" = 1 ] || { echo "setup.sh: no command \"$command\" in $list" >&2; exit 2; }
}
collect "$1"

if [ "$mode" = list ]; then
    printf '%s\n' "${packages[@]#\?}"
    exit 0
fi

# One query for them all; dpkg-query names only the packages it knows.
names=()
for p in "${packages[@]}"; do [ "${p#\?}" = "$p" ] && names+=("$p"); done
declare -A installed=()
while read -r name status; do
    [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${names[@]}" 2>/dev/null || true)

missing=()
for p in "${packages[@]}"; do
    if [ "${p#\?}" != "$p" ]; then
        command -v "${p#\?}" >/dev/null || missing+=("${p#\?}")
    elif [ -z "${installed[$p]:-}" ]; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$mode" = dry-run ]; then
    printf '%s\n' "${missing[@]}"
    exit 0
fi

echo "make $1 installs: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "These packages are missing and there is no sudo: ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
