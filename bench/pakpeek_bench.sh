#!/usr/bin/env bash
# pakpeek over a directory of .EXE files (half of them compressed), side by side with the
# minimal C loop that lists the directory and reads 40 bytes of each file, and with `file`;
# then pakpeek's peak memory for a small and a large directory.
#
#   bench/pakpeek_bench.sh [build-dir] [files] [runs]      (defaults: build 20000 7)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
files=${2:-20000}
runs=${3:-7}
pakpeek=$build/pakpeek
[[ -x $pakpeek ]] || { echo "no $pakpeek: run make first" >&2; exit 2; }

work=$(mktemp -d /tmp/pkbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/baseline" "$here/pakpeek_baseline.c"
cc -O2 -o "$work/peak_rss" "$here/pakpeek_peak_rss.c"
cc -O2 -o "$work/make_files" "$here/pakpeek_make_files.c"

make_files() {
    mkdir -p "$1"
    "$work/make_files" "$1" "$2"
}

# Best wall time in milliseconds of $runs runs of a command, stdout discarded.
best_ms() {
    local best='' t0 t1 ms r
    for ((r = 0; r < runs; r++)); do
        t0=$EPOCHREALTIME
        "$@" >/dev/null || true
        t1=$EPOCHREALTIME
        ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
        if [[ -z $best ]] || awk -v m="$ms" -v b="$best" 'BEGIN { exit !(m < b) }'; then
            best=$ms
        fi
    done
    echo "$best"
}

dir=$work/D
make_files "$dir" "$files"
cd "$dir"
# One run each first, so every contender finds the directory in the cache.
"$work/baseline" . >/dev/null
"$pakpeek" '*.EXE' >/dev/null || true

echo "files: $files in one directory, half compressed; best of $runs runs, warm cache"
base=$(best_ms "$work/baseline" .)
pak=$(best_ms "$pakpeek" '*.EXE')
printf '  C loop (list, read 40 bytes)  %9s ms\n' "$base"
printf '  pakpeek *.EXE                 %9s ms   %s x the C loop\n' "$pak" \
    "$(awk -v a="$pak" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
if command -v file >/dev/null; then
    fl=$(best_ms sh -c 'file -- *.EXE')
    printf '  file -- *.EXE                 %9s ms   pakpeek is %s x faster\n' "$fl" \
        "$(awk -v a="$fl" -v b="$pak" 'BEGIN { printf "%.1f", a / b }')"
fi
{ "$pakpeek" '*.EXE' || true; } | tail -1 | tr -d '\r'

echo "peak memory of pakpeek *.EXE (KiB):"
for n in $((files / 10)) "$files"; do
    d=$work/M$n
    make_files "$d" "$n"
    printf '  %7d files  %7s KiB\n' "$n" "$(cd "$d" && "$work/peak_rss" "$pakpeek" '*.EXE')"
    rm -rf "$d"
done
