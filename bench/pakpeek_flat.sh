#!/usr/bin/env bash
# pakpeek '*.EXE' over one folder of 1,000, 100,000 and 1,000,000 files (half compressed),
# side by side with a C loop that lists the folder with readdir, opens each .EXE file, reads
# 40 bytes, closes it and prints one line; runs alternate, medians and the median ratio of
# the pairs; then pakpeek's peak memory at each size against the loop's.
#
#   bench/pakpeek_flat.sh [build-dir] [runs] [parent-dir]
#                                     (defaults: build 5 /dev/shm, a tmpfs on most systems)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-5}
parent=${3:-/dev/shm}
pakpeek=$build/pakpeek
[[ -x $pakpeek ]] || { echo "no $pakpeek: run make first" >&2; exit 2; }
# On one thread, as the loops it is held against: bench/pakpeek_jobs.sh measures -j.
pk=("$pakpeek" -j 1)

work=$(mktemp -d "$parent/pkflat.XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/loop" "$here/pakpeek_line_loop.c"
cc -O2 -o "$work/peak_rss" "$here/pakpeek_peak_rss.c"
cc -O2 -o "$work/make_files" "$here/pakpeek_make_files.c"

run_ms() {
    local t0 t1
    t0=$EPOCHREALTIME
    "$@" >/dev/null || true
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "one folder on $(df --output=fstype "$parent" | tail -1) ($parent), $runs runs each, alternating, warm cache;" \
    "$(nproc) cores, pakpeek -j 1"
printf '%9s %12s %12s %7s %14s %12s %9s %9s\n' files "C loop ms" "pakpeek ms" ratio "pakpeek KiB" "C loop KiB" \
    "-r . x" "-r . KiB"
for n in 1000 100000 1000000; do
    dir=$work/d$n
    mkdir "$dir"
    "$work/make_files" "$dir" "$n"
    cd "$dir"
    "$work/loop" >/dev/null
    "${pk[@]}" '*.EXE' >/dev/null || true
    base_t=() pak_t=() ratios=()
    for ((r = 0; r < runs; r++)); do
        b=$(run_ms "$work/loop")
        p=$(run_ms "${pk[@]}" '*.EXE')
        base_t+=("$b") pak_t+=("$p")
        ratios+=("$(awk -v a="$p" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
    done
    # The folder walked with -r against the plain pattern, alternating: one listing for both.
    walk_ratios=()
    for ((r = 0; r < runs; r++)); do
        w=$(run_ms "${pk[@]}" -r .)
        p=$(run_ms "${pk[@]}" '*.EXE')
        walk_ratios+=("$(awk -v a="$w" -v b="$p" 'BEGIN { printf "%.3f", a / b }')")
    done
    printf '%9d %12s %12s %7s %14s %12s %9s %9s\n' "$n" "$(median "${base_t[@]}")" \
        "$(median "${pak_t[@]}")" "$(median "${ratios[@]}")" \
        "$("$work/peak_rss" "${pk[@]}" '*.EXE')" "$("$work/peak_rss" "$work/loop")" \
        "$(median "${walk_ratios[@]}")" "$("$work/peak_rss" "${pk[@]}" -r .)"
    cd "$work"
    rm -rf "$dir"
done
