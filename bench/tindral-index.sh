#!/usr/bin/env bash
# Times tindral-index on a data file of 6000 words (the bundled sample filled up to the
# limit with words of one more assonance), whole runs of the built program from start to
# exit, and compares the median with the goal of 50 ms.
# Usage: bench/tindral-index.sh [BUILD_DIR] [RUNS]     (defaults: build, 50)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-50}
builder=$build/tindral-index
[[ -x $builder ]] || { echo "no $builder: run make first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp data/sample/KELVORA.DAT "$work/KELVORA.DAT"
have=$(wc -l < "$work/KELVORA.DAT")
for ((i = have; i < 6000; i++)); do
    printf '%-12s%-4s%-6s%-3s\r\n' "zz$i" zz "zz$((i % 50))" "$((i % 7))" >> "$work/KELVORA.DAT"
done
"$builder" "$work" > /dev/null   # warm the cache once

times=()
for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$builder" "$work" > /dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
ms() { printf '%d.%02d' $(( $1 / 1000 )) $(( $1 % 1000 / 10 )); }
median=${sorted[$((runs / 2))]}
echo "tindral-index, 6000 words, $runs runs: median $(ms "$median") ms," \
     "min $(ms "${sorted[0]}") ms, max $(ms "${sorted[$((runs - 1))]}") ms (goal: under 50 ms)"
(( median < 50000 ))
