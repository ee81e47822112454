#!/usr/bin/env bash
# What `make play` costs a newcomer: for each REVISION, a fresh Debian 12 root
# (debootstrap, with make), the revision's files in /src, and `make play` run
# there in an 80x30 tmux pane until the title shows. Prints, as a Markdown
# table, the seconds to the title and what the root gained: its size on disk
# (du), the packages' Installed-Size, the packages, the downloaded .debs and
# the build. Needs root, debootstrap, tmux and Debian's mirror; takes a few
# minutes a revision (the mirror's speed decides).
#   scripts/fresh_root.sh REVISION...      e.g. scripts/fresh_root.sh HEAD main
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: fresh_root.sh REVISION..." >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "fresh_root.sh: needs root (debootstrap, chroot)" >&2; exit 1; }
source=$(cd "$(dirname "$0")/.." && pwd)
# Each revision as the commit it names now, whatever is committed meanwhile.
commits=()
for revision in "$@"; do commits+=("$(git -C "$source" rev-parse --short "$revision^{commit}")"); done
work=$(mktemp -d /var/tmp/ruhalo-fresh.XXXXXX)
sock=ruhalo-fresh-$$
root=

unmount()
{
    [ -n "$root" ] || return 0
    local m
    for m in sys dev proc; do
        umount -R "$root/$m" 2>/dev/null || true
    done
}
cleanup()
{
    tmux -L "$sock" kill-server 2>/dev/null || true
    unmount
    # Only once nothing is mounted inside, and never across a file system.
    if ! grep -qF " $work/" /proc/mounts; then rm -rf --one-file-system "$work"; fi
}
trap cleanup EXIT

kb() { du -sxk "$1" 2>/dev/null | cut -f1; }
# shellcheck disable=SC2016  # dpkg-query's own format, not the shell's
installed() { chroot "$root" dpkg-query -W -f='${Installed-Size}\n' | awk '{ s += $1 } END { print s }'; }
packages() { chroot "$root" dpkg-query -W | wc -l; }
mb() { echo "$(( ($1 + 512) / 1024 )) MB"; }

echo "Debootstrapping Debian 12 into $work/base ..." >&2
debootstrap --include=make bookworm "$work/base" http://deb.debian.org/debian >"$work/debootstrap.log" 2>&1 || {
    tail "$work/debootstrap.log" >&2
    exit 1
}
# The sources of an installed Debian 12: the release, its updates and security.
rm -f "$work/base/etc/apt/sources.list"
cat >"$work/base/etc/apt/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
cp /etc/resolv.conf "$work/base/etc/resolv.conf"

echo "| revision | to the title | root on disk | Installed-Size | packages | .debs kept | build |"
echo "|---|---|---|---|---|---|---|"
n=0
for revision in "${commits[@]}"; do
    n=$((n + 1))
    root=$work/root$n
    cp -a "$work/base" "$root"
    mkdir "$root/src"
    git -C "$source" archive "$revision" | tar -x -C "$root/src"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    du0=$(kb "$root") size0=$(installed) count0=$(packages)
    start=$(date +%s%N)
    tmux -L "$sock" -f /dev/null new-session -d -s play -x 80 -y 30 \
        "env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=xterm-256color chroot $root \
         /bin/bash -c 'cd /src && make play JOBS=4; echo ENDED \$?; sleep 3600'"
    seconds=
    while sleep 0.2; do
        screen=$(tmux -L "$sock" capture-pane -p -t play)
        if grep -qE 'mafiapomon|mafia boss' <<<"$screen"; then
            seconds=$(( ($(date +%s%N) - start) / 10000000 ))
            seconds="$((seconds / 100)).$(printf %02d $((seconds % 100))) s"
            break
        fi
        if grep -q '^ENDED' <<<"$screen" || [ $(( ($(date +%s%N) - start) / 1000000000 )) -gt 1800 ]; then
            echo "make play in $revision did not reach the title:" >&2
            echo "$screen" >&2
            seconds="no title"
            break
        fi
    done
    tmux -L "$sock" kill-server 2>/dev/null || true
    sleep 1
    echo "| $revision | $seconds | +$(mb $(( $(kb "$root") - du0 ))) |" \
         "+$(mb $(( $(installed) - size0 ))) | +$(( $(packages) - count0 )) |" \
         "$(mb "$(kb "$root/var/cache/apt/archives")") | $(mb "$(kb "$root/src/build")") |"
    unmount
    rm -rf --one-file-system "$root"
done
echo
echo "The fresh root before: $(mb "$(kb "$work/base")") on disk, $(chroot "$work/base" dpkg-query -W | wc -l) packages."
echo "Measured $(date -u +%Y-%m-%d) on $(nproc) processors of an \"$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)\", Debian $(cat /etc/debian_version)."
