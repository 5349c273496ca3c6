#!/usr/bin/env bash
# pakpeek -r over folders nested one in the next against the same number side by side, each
# holding one file: a walk that finds each folder from its parent's handle costs the same
# at any depth. Runs alternate, warm cache; prints the medians and their ratio.
#
#   bench/pakpeek_deep.sh [build-dir] [folders] [runs]       (defaults: build 10000 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
folders=${2:-10000}
runs=${3:-5}
pakpeek=$build/pakpeek
[[ -x $pakpeek ]] || { echo "no $pakpeek: run make first" >&2; exit 2; }
# On one thread, as the loops it is held against: bench/pakpeek_jobs.sh measures -j.
pk=("$pakpeek" -j 1)

work=$(mktemp -d /tmp/pkdeep.XXXXXX)
# A tree deeper than the longest path is removed from the inside out.
trap 'cd /; (cd "$work" && find . -depth -delete 2>/dev/null); rm -rf "$work"' EXIT
cc -O2 -o "$work/make_deep" "$here/pakpeek_make_deep.c"
mkdir "$work/deep" "$work/broad"
"$work/make_deep" "$work/deep" deep "$folders"
"$work/make_deep" "$work/broad" broad "$folders"

run_ms() {
    local dir=$1 pattern=${2:-*.EXE} t0 t1
    t0=$EPOCHREALTIME
    (cd "$dir" && "${pk[@]}" -r "$pattern" >/dev/null) || true
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run_ms "$work/deep" >/dev/null
run_ms "$work/broad" >/dev/null
deep_t=() broad_t=() ratios=()
for ((r = 0; r < runs; r++)); do
    d=$(run_ms "$work/deep")
    b=$(run_ms "$work/broad")
    deep_t+=("$d") broad_t+=("$b")
    ratios+=("$(awk -v a="$d" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
done
echo "$folders folders of one file each; $runs runs each, alternating, warm cache"
printf '  nested (%d deep)   median %8s ms\n' "$folders" "$(median "${deep_t[@]}")"
printf '  side by side       median %8s ms\n' "$(median "${broad_t[@]}")"
printf '  deep / broad, median of the paired runs: %s\n' "$(median "${ratios[@]}")"
# The walk alone: a pattern that finds nothing, so no report lines of whole paths.
deep_w=() broad_w=() ratios_w=()
for ((r = 0; r < runs; r++)); do
    d=$(run_ms "$work/deep" 'NONE*.EXE')
    b=$(run_ms "$work/broad" 'NONE*.EXE')
    deep_w+=("$d") broad_w+=("$b")
    ratios_w+=("$(awk -v a="$d" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
done
printf '  the walk alone (NONE*.EXE): nested %s ms, side by side %s ms, ratio %s\n' \
    "$(median "${deep_w[@]}")" "$(median "${broad_w[@]}")" "$(median "${ratios_w[@]}")"
printf '  files found: deep %s, broad %s\n' \
    "$(cd "$work/deep" && "${pk[@]}" -r '*.EXE' | grep -c 'Is a regular file')" \
    "$(cd "$work/broad" && "${pk[@]}" -r '*.EXE' | grep -c 'Is a regular file')"
# With --archives, 5,000 deep: each folder's archives come from its own listing and handle,
# so the walk stays as long as the plain one (no archive lies in the tree to be read).
if [[ $folders -ge 5000 ]]; then
    mkdir "$work/deep5k"
    "$work/make_deep" "$work/deep5k" deep 5000
    arc() {
        local t0 t1
        t0=$EPOCHREALTIME
        (cd "$work/deep5k" && "${pk[@]}" "$@" >/dev/null 2>&1) || true
        t1=$EPOCHREALTIME
        awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
    }
    plain_t=() arc_t=() ratios_a=()
    for ((r = 0; r < runs; r++)); do
        p=$(arc -r '*.EXE')
        a=$(arc --archives -r '*.EXE')
        plain_t+=("$p") arc_t+=("$a")
        ratios_a+=("$(awk -v a="$a" -v b="$p" 'BEGIN { printf "%.3f", a / b }')")
    done
    printf '  5000 deep: -r %s ms, --archives -r %s ms, ratio %s\n' "$(median "${plain_t[@]}")" \
        "$(median "${arc_t[@]}")" "$(median "${ratios_a[@]}")"
fi
