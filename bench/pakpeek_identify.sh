#!/usr/bin/env bash
# pakpeek --identify against the plain run over the same directory of executables (LZEXE,
# PKLITE, EXEPACK, plain, and text files holding "LZ"), alternating runs, warm cache; and
# --identify --summary in TSV against the plain TSV run.
#
#   bench/pakpeek_identify.sh [build-dir] [files] [runs]      (defaults: build 100000 7)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
files=${2:-100000}
runs=${3:-7}
pakpeek=$build/pakpeek
[[ -x $pakpeek ]] || { echo "no $pakpeek: run make first" >&2; exit 2; }
# On one thread, as the loops it is held against: bench/pakpeek_jobs.sh measures -j.
pk=("$pakpeek" -j 1)

work=$(mktemp -d /tmp/pkident.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_mix" "$here/pakpeek_make_mix.c"
mkdir "$work/D"
"$work/make_mix" "$work/D" "$files"
cd "$work/D"

run_ms() {
    local t0 t1
    t0=$EPOCHREALTIME
    "$@" >/dev/null || true
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
}
least() { printf '%s\n' "$@" | sort -g | head -1; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Two commands, alternating; prints each one's best and median and the median of the paired
# ratios.
compare() {
    local label_a=$1 label_b=$2
    shift 2
    local -a a b
    local sep
    for ((sep = 1; sep <= $#; sep++)); do [[ ${!sep} == :: ]] && break; done
    a=("${@:1:sep-1}")
    b=("${@:sep+1}")
    "${a[@]}" >/dev/null || true
    "${b[@]}" >/dev/null || true
    local ta=() tb=() ratios=()
    for ((r = 0; r < runs; r++)); do
        local x y
        x=$(run_ms "${a[@]}")
        y=$(run_ms "${b[@]}")
        ta+=("$x") tb+=("$y")
        ratios+=("$(awk -v p="$y" -v q="$x" 'BEGIN { printf "%.3f", p / q }')")
    done
    printf '  %-34s best %8s ms  median %8s ms\n' "$label_a" "$(least "${ta[@]}")" "$(median "${ta[@]}")"
    printf '  %-34s best %8s ms  median %8s ms\n' "$label_b" "$(least "${tb[@]}")" "$(median "${tb[@]}")"
    printf '  ratio, median of the paired runs %s\n' "$(median "${ratios[@]}")"
}

echo "files: $files in one directory, five kinds in turn; $runs runs each, alternating"
compare "pakpeek *.EXE" "pakpeek --identify *.EXE" \
    "${pk[@]}" '*.EXE' :: "${pk[@]}" --identify '*.EXE'
compare "pakpeek --format=tsv *.EXE" "... --identify --summary" \
    "${pk[@]}" --format=tsv '*.EXE' :: "${pk[@]}" --identify --summary --format=tsv '*.EXE'
"${pk[@]}" --identify --summary --format=tsv '*.EXE' | tail -1 || true
