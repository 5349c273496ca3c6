#!/usr/bin/env bash
# pakpeek -r over a tree of folders (half of the files compressed), side by side with the
# minimal C loop that walks the tree with readdir and reads 40 bytes of each file; then
# pakpeek's peak memory for trees of few and of many folders, and for one deep path.
#
#   bench/pakpeek_tree.sh [build-dir] [folders] [files-a-folder] [runs]
#                                                     (defaults: build 1000 100 7)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
folders=${2:-1000}
per=${3:-100}
runs=${4:-7}
pakpeek=$build/pakpeek
[[ -x $pakpeek ]] || { echo "no $pakpeek: run make first" >&2; exit 2; }
# On one thread, as the loops it is held against: bench/pakpeek_jobs.sh measures -j.
pk=("$pakpeek" -j 1)

work=$(mktemp -d /tmp/pktree.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/baseline" "$here/pakpeek_tree_baseline.c"
cc -O2 -o "$work/peak_rss" "$here/pakpeek_peak_rss.c"
cc -O2 -o "$work/make_files" "$here/pakpeek_make_files.c"

# A tree of n folders under $1, each holding $2 files: ten top folders, the rest spread
# evenly below them.
make_tree() {
    local root=$1 n=$2 files=$3 t s
    local below=$(((n - 10) / 10))
    for ((t = 0; t < 10; t++)); do
        mkdir -p "$root/T$t"
        "$work/make_files" "$root/T$t" "$files"
        for ((s = 0; s < below; s++)); do
            mkdir "$root/T$t/S$s"
            "$work/make_files" "$root/T$t/S$s" "$files"
        done
    done
}

run_ms() {
    local t0 t1
    t0=$EPOCHREALTIME
    "$@" >/dev/null || true
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

tree=$work/T
make_tree "$tree" "$folders" "$per"
cd "$tree"
# One run each first, so that both find the tree in the cache.
"$work/baseline" . >/dev/null
"${pk[@]}" -r '*.EXE' >/dev/null || true

echo "tree: $folders folders of $per files, half compressed; $runs runs each, alternating, warm cache"
base_t=() pak_t=() ratios=()
for ((r = 0; r < runs; r++)); do
    b=$(run_ms "$work/baseline" .)
    p=$(run_ms "${pk[@]}" -r '*.EXE')
    base_t+=("$b") pak_t+=("$p")
    ratios+=("$(awk -v a="$p" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
done
printf '  C loop (readdir walk, read 40 bytes)  median %8s ms\n' "$(median "${base_t[@]}")"
printf '  pakpeek -r *.EXE                      median %8s ms\n' "$(median "${pak_t[@]}")"
printf '  pakpeek / C loop, median of the paired runs: %s\n' "$(median "${ratios[@]}")"
printf '  C loop counts %s; pakpeek: %s\n' "$("$work/baseline" .)" \
    "$({ "${pk[@]}" -r '*.EXE' || true; } | tail -1 | tr -d '\r')"

echo "peak memory of pakpeek -r (KiB):"
make_tree "$work/F" 100 "$per"
printf '  %5d folders of %d files    %7s KiB\n' 100 "$per" \
    "$(cd "$work/F" && "$work/peak_rss" "${pk[@]}" -r '*.EXE')"
printf '  %5d folders of %d files    %7s KiB\n' "$folders" "$per" \
    "$(cd "$tree" && "$work/peak_rss" "${pk[@]}" -r '*.EXE')"
deep=$work/D
path=$deep
for ((k = 0; k < 100; k++)); do path=$path/L$k; done
mkdir -p "$path"
"$work/make_files" "$path" "$per"
printf '  one path 100 folders deep  %7s KiB\n' \
    "$(cd "$deep" && "$work/peak_rss" "${pk[@]}" -r '*.EXE')"
