#!/usr/bin/env bash
# The long fuzz runs: each target for SECONDS seconds (default 600), one after
# the other, from the committed seeds and the corpus the earlier runs grew in
# BUILD/corpus. A fault stops the run and leaves its input in BUILD/artifacts.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-600}
here=$(cd "$(dirname "$0")" && pwd)
for target in "$build"/ruhalo_fuzz_*; do
    name=${target##*/ruhalo_fuzz_}
    echo "== $name: $seconds s"
    mkdir -p "$build/corpus/$name" "$build/artifacts"
    max_len=4096
    [ "$name" = number_form ] && max_len=4
    log="$build/$name-fuzz.log"
    status=0
    ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$target" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$name" "$here/corpus/$name" \
        >"$log" 2>&1 || status=$?
    grep -E '^(#[0-9]+ +DONE|Done|SUMMARY|prompt fuzz|.*reference)' "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "$name failed: see $log" >&2
        exit 1
    fi
done
