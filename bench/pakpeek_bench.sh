#!/usr/bin/env bash
# pakpeek over a directory of .EXE files (half of them compressed), side by side with the
# minimal C loop that lists the directory and reads 40 bytes of each file, and with `file`;
# the same files named one by one, as the shell expands F*.EXE, against the quoted pattern;
# how often 100 patterns over the folder read its listing; then pakpeek's peak memory for a
# small and a large directory.
#
# Then the names of a folder of 100,000 files given one by one to a recursive run, against
# the quoted pattern with -r over the same files.
#
#   bench/pakpeek_bench.sh [build-dir] [files] [runs] [names-for--r]
#                                                      (defaults: build 20000 7 100000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
files=${2:-20000}
runs=${3:-7}
rnames=${4:-100000}
pakpeek=$build/pakpeek
[[ -x $pakpeek ]] || { echo "no $pakpeek: run make first" >&2; exit 2; }
# On one thread, as the loops it is held against: bench/pakpeek_jobs.sh measures -j.
pk=("$pakpeek" -j 1)

work=$(mktemp -d /tmp/pkbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/baseline" "$here/pakpeek_baseline.c"
cc -O2 -o "$work/peak_rss" "$here/pakpeek_peak_rss.c"
cc -O2 -o "$work/make_files" "$here/pakpeek_make_files.c"

make_files() {
    mkdir -p "$1"
    "$work/make_files" "$1" "$2"
}

# Wall time of one run of a command in milliseconds, stdout discarded.
run_ms() {
    local t0 t1
    t0=$EPOCHREALTIME
    "$@" >/dev/null || true
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
}

# The smallest of a list of numbers.
least() { printf '%s\n' "$@" | sort -g | head -1; }
# The median of a list of numbers.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

dir=$work/D
make_files "$dir" "$files"
cd "$dir"
# One run each first, so every contender finds the directory in the cache.
"$work/baseline" . >/dev/null
"${pk[@]}" '*.EXE' >/dev/null || true

echo "files: $files in one directory, half compressed; $runs runs each, alternating, warm cache;" \
    "$(nproc) cores, pakpeek -j 1"
base_t=() pak_t=() ratios=()
for ((r = 0; r < runs; r++)); do
    b=$(run_ms "$work/baseline" .)
    p=$(run_ms "${pk[@]}" '*.EXE')
    base_t+=("$b") pak_t+=("$p")
    ratios+=("$(awk -v a="$p" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
done
base=$(least "${base_t[@]}")
pak=$(least "${pak_t[@]}")
printf '  C loop (list, read 40 bytes)  best %8s ms  median %8s ms\n' "$base" "$(median "${base_t[@]}")"
printf '  pakpeek *.EXE                 best %8s ms  median %8s ms\n' "$pak" "$(median "${pak_t[@]}")"
printf '  pakpeek / C loop: best to best %s, median of the paired runs %s\n' \
    "$(awk -v a="$pak" -v b="$base" 'BEGIN { printf "%.2f", a / b }')" "$(median "${ratios[@]}")"
if command -v file >/dev/null; then
    fl_t=()
    for ((r = 0; r < 3; r++)); do fl_t+=("$(run_ms sh -c 'file -b -- F*.EXE')"); done
    fl=$(least "${fl_t[@]}")
    printf '  file -b -- F*.EXE             best %8s ms  pakpeek is %s x faster\n' "$fl" \
        "$(awk -v a="$fl" -v b="$pak" 'BEGIN { printf "%.1f", a / b }')"
fi
{ "${pk[@]}" '*.EXE' || true; } | tail -1 | tr -d '\r'

# Every name given by itself: each is looked up by its exact host name, no listing read.
names=(F*.EXE)
one_t=() wild_t=() one_ratios=()
for ((r = 0; r < runs; r++)); do
    o=$(run_ms "${pk[@]}" "${names[@]}")
    w=$(run_ms "${pk[@]}" '*.EXE')
    one_t+=("$o") wild_t+=("$w")
    one_ratios+=("$(awk -v a="$o" -v b="$w" 'BEGIN { printf "%.3f", a / b }')")
done
one=$(median "${one_t[@]}")
printf '  pakpeek F*.EXE (%d names)     median %8s ms; pakpeek *.EXE median %s ms\n' \
    "${#names[@]}" "$one" "$(median "${wild_t[@]}")"
printf '  names one by one / *.EXE: median of the paired runs %s\n' "$(median "${one_ratios[@]}")"
if [[ -n ${fl_t+x} ]]; then
    printf '  file -b -- F*.EXE median %s ms: pakpeek with the same names is %s x faster\n' \
        "$(median "${fl_t[@]}")" \
        "$(awk -v a="$(median "${fl_t[@]}")" -v b="$one" 'BEGIN { printf "%.1f", a / b }')"
fi
{ "${pk[@]}" "${names[@]}" || true; } | tail -1 | tr -d '\r'

# The same names with -r, each folder read once for all of them, against -r '*.EXE'.
make_files "$work/R" "$rnames"
(
    cd "$work/R"
    rn=(F*.EXE)
    "${pk[@]}" -r '*.EXE' >/dev/null || true
    rn_t=() rw_t=() rn_ratios=()
    for ((r = 0; r < runs; r++)); do
        o=$(run_ms "${pk[@]}" -r "${rn[@]}")
        w=$(run_ms "${pk[@]}" -r '*.EXE')
        rn_t+=("$o") rw_t+=("$w")
        rn_ratios+=("$(awk -v a="$o" -v b="$w" 'BEGIN { printf "%.3f", a / b }')")
    done
    printf '  pakpeek -r F*.EXE (%d names) median %8s ms; -r *.EXE median %s ms\n' "${#rn[@]}" \
        "$(median "${rn_t[@]}")" "$(median "${rw_t[@]}")"
    printf '  -r names one by one / -r *.EXE: median of the paired runs %s\n' \
        "$(median "${rn_ratios[@]}")"
)
rm -rf "$work/R"

if command -v strace >/dev/null; then
    # Directory reads, counted as getdents64 calls: one pattern against 100 over the folder.
    patterns=()
    for ((k = 0; k < 100; k++)); do patterns+=("F$((k % 10))*.EXE"); done
    reads() {
        strace -f -e trace=getdents64 -o "$work/trace" "$@" >/dev/null 2>&1 || true
        grep -c 'getdents64(' "$work/trace"
    }
    printf '  getdents64 calls: 1 pattern %s, 100 patterns %s, %d names one by one %s\n' \
        "$(reads "${pk[@]}" '*.EXE')" "$(reads "${pk[@]}" "${patterns[@]}")" "${#names[@]}" \
        "$(reads "${pk[@]}" "${names[@]}")"
fi

echo "peak memory of pakpeek (KiB):"
small=$((files / 10))
make_files "$work/M1" "$small"
printf '  %6d files in one directory        %7s KiB\n' "$small" \
    "$(cd "$work/M1" && "$work/peak_rss" "${pk[@]}" '*.EXE')"
printf '  %6d files in one directory        %7s KiB\n' "$files" \
    "$(cd "$dir" && "$work/peak_rss" "${pk[@]}" '*.EXE')"
# The same number of files found, in ten directories, whose listings the drive keeps.
patterns=()
for ((k = 0; k < 10; k++)); do
    make_files "$work/M10/S$k" "$small"
    patterns+=("S$k\\*.EXE")
done
printf '  %6d files in 10 directories       %7s KiB\n' "$((small * 10))" \
    "$(cd "$work/M10" && "$work/peak_rss" "${pk[@]}" "${patterns[@]}")"
