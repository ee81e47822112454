#!/usr/bin/env bash
# The seconds of speech of what plain text writes at a few waits, as a
# screen reader would say it: espeak-ng at its default voice and rate, the
# length of its WAV by soxi (Debian's espeak-ng and sox). The wall clock is
# frozen by libfaketime, so the news is always the same.
# Usage: speech_figures.sh PROGRAM [LANGUAGE [OPTION...]]
#   e.g. speech_figures.sh build/ruhalo en --brief
# Prints one line a wait: its name, the seconds, the text said (lines joined by " / ").
set -euo pipefail

program=$1
language=${2:-fi}
shift $(($# < 2 ? $# : 2))
options=("$@")
lib=
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    if [ -z "$lib" ] && [ -e "$candidate" ]; then lib=$candidate; fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The transcript of a game on a pipe: the lines given, then the end of the input.
play() {
    printf '%b' "$1" | env -i PATH=/usr/bin:/bin LANG=C.UTF-8 LANGUAGE="$language" TZ=UTC \
        LD_PRELOAD="$lib" FAKETIME="2024-01-01 12:30:44.59" DONT_FAKE_MONOTONIC=1 \
        "$program" --plain "${options[@]}"
}

# What the last wait said: the lines after the last line that ended a wait
# before it (a prompt's, or with `cue`, a cue's), without prompts and empty lines.
last_told() {
    local after=$1
    awk -v after="$after" '
        { lines[NR] = $0 }
        END {
            from = 0
            for (i = 1; i <= NR; ++i) {
                if (after == "cue" && lines[i] ~ /^\(Enter\) $/) from = i
                if (after == "prompt" && lines[i] ~ /^\? / && i < NR) from = i
            }
            for (i = from + 1; i <= NR; ++i) {
                if (lines[i] == "" || lines[i] ~ /^\? ?$/) continue
                print lines[i]
            }
        }'
}

seconds() {
    espeak-ng -w "$tmp/said.wav" --stdin
    soxi -D "$tmp/said.wav"
}

measure() {
    local name=$1 input=$2 after=$3
    play "$input" | tr -d '\a' | last_told "$after" > "$tmp/said.txt"
    printf '%s\t%.1f\t%s\n' "$name" "$(seconds < "$tmp/said.txt")" "$(paste -sd'/' "$tmp/said.txt" | sed 's|/| / |g')"
}

measure "the first map" '\n\n' cue
measure "the map after a hire" '\n\n6\n1\n1\n2\n2\n' prompt
measure "a return to a place" '\n\n7\n3\n7\n' prompt
measure "the hiring corner after a hire" '\n\n6\n1\n1\n' prompt
measure "the map after news" '\n\ntuli miehet\ntuli miehet\n8\n\n' cue
measure "the status request" '\n\n6\n!\n' prompt
measure "the whole map again (?)" '\n\n?\n' prompt
