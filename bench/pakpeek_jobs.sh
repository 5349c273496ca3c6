#!/usr/bin/env bash
# pakpeek -j: a tree of 100,000 files and a folder of 10,000 small ZIPs read with the
# default number of threads against -j 1, alternating, medians of the paired ratios; the
# bound of the machine, the same tree read as slices by min(cores, 8) processes of -j 1 at
# once; and the peak memory of both. Goals: at least 0.6 x min(cores, 8) times faster (1.2
# on 2 cores), peak memory under 1.5 times that of -j 1.
#
#   bench/pakpeek_jobs.sh [build-dir] [folders] [files-a-folder] [zips] [runs]
#                                              (defaults: build 1000 100 10000 7)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
folders=${2:-1000}
per=${3:-100}
zips=${4:-10000}
runs=${5:-7}
pakpeek=$build/pakpeek
[[ -x $pakpeek ]] || { echo "no $pakpeek: run make first" >&2; exit 2; }

work=$(mktemp -d /tmp/pkjobs.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/peak_rss" "$here/pakpeek_peak_rss.c"
cc -O2 -o "$work/make_files" "$here/pakpeek_make_files.c"
cc -O2 -o "$work/make_zips" "$here/pakpeek_make_zips.c" -larchive

cores=$(nproc)
slices=$((cores < 8 ? cores : 8))
goal=$(awk -v s="$slices" 'BEGIN { g = 0.6 * s; if (s == 2) g = 1.2; printf "%.2f", g }')

# Ten top folders, the rest spread evenly below them, as bench/pakpeek_tree.sh makes them.
tree=$work/T
below=$(((folders - 10) / 10))
for ((t = 0; t < 10; t++)); do
    mkdir -p "$tree/T$t"
    "$work/make_files" "$tree/T$t" "$per"
    for ((s = 0; s < below; s++)); do
        mkdir "$tree/T$t/S$s"
        "$work/make_files" "$tree/T$t/S$s" "$per"
    done
done
mkdir "$work/Z"
"$work/make_zips" "$work/Z" "$zips" 3

run_ms() {
    local t0 t1
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The slices of the tree, one process of -j 1 each, all at once: what the machine gives.
slice_groups=()
for ((k = 0; k < slices; k++)); do slice_groups+=(""); done
for ((t = 0; t < 10; t++)); do slice_groups[t % slices]+="T$t/*.EXE "; done
slices_run() {
    local k pids=()
    for ((k = 0; k < slices; k++)); do
        # shellcheck disable=SC2086
        "$pakpeek" -j 1 -r ${slice_groups[k]} >/dev/null 2>&1 &
        pids+=($!)
    done
    wait "${pids[@]}" || true
}

echo "$cores cores (nproc), load average $(cut -d' ' -f1-3 /proc/loadavg); $runs runs each," \
    "alternating; goal: at least $goal times faster than -j 1"
compare() {
    local what=$1
    shift
    "$pakpeek" "$@" >/dev/null 2>&1 || true
    local one_t=() many_t=() ratios=() o m
    for ((r = 0; r < runs; r++)); do
        o=$(run_ms "$pakpeek" -j 1 "$@")
        m=$(run_ms "$pakpeek" "$@")
        one_t+=("$o") many_t+=("$m")
        ratios+=("$(awk -v a="$o" -v b="$m" 'BEGIN { printf "%.3f", a / b }')")
    done
    printf '  %-34s -j 1 median %8s ms, -j %d median %8s ms: %s times faster\n' "$what" \
        "$(median "${one_t[@]}")" "$cores" "$(median "${many_t[@]}")" "$(median "${ratios[@]}")"
}

cd "$tree"
compare "-r '*.EXE', $((folders * per)) files" -r '*.EXE'
sl_t=() one_t=() ratios=()
for ((r = 0; r < runs; r++)); do
    o=$(run_ms "$pakpeek" -j 1 -r '*.EXE')
    s=$(
        t0=$EPOCHREALTIME
        slices_run
        awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
    )
    one_t+=("$o") sl_t+=("$s")
    ratios+=("$(awk -v a="$o" -v b="$s" 'BEGIN { printf "%.3f", a / b }')")
done
printf '  the bound: %d slices as %d processes   median %8s ms: %s times faster than -j 1\n' \
    "$slices" "$slices" "$(median "${sl_t[@]}")" "$(median "${ratios[@]}")"
printf '  peak memory -r: -j 1 %s KiB, -j %d %s KiB\n' "$("$work/peak_rss" "$pakpeek" -j 1 -r '*.EXE')" \
    "$cores" "$("$work/peak_rss" "$pakpeek" -r '*.EXE')"

cd "$work/Z"
compare "--archives -r, $zips ZIPs of 3" --archives -r '*.EXE'
printf '  peak memory --archives -r: -j 1 %s KiB, -j %d %s KiB\n' \
    "$("$work/peak_rss" "$pakpeek" -j 1 --archives -r '*.EXE')" "$cores" \
    "$("$work/peak_rss" "$pakpeek" --archives -r '*.EXE')"
