#!/usr/bin/env bash
# Times tindral-index on a data file of 6000 words (the bundled sample filled up to the
# limit with words of one more assonance): whole runs of the built program from start to
# exit, wall-clock time per run and CPU time (user and system) per run, the latter being
# what a busy machine inflates least. Fails when the median wall-clock time is 50 ms or more.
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

# Children's user + system time so far, in microseconds (from the shell's `times`).
# `times` runs in this shell (in a pipeline it would see a subshell's children).
children_cpu_us() {
    times > "$work/times"
    tail -1 "$work/times" | awk '{ n = 0
        for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); n += p[1] * 60 + p[2] }
        printf "%d\n", n * 1000000 }'
}

wall=()
for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$builder" "$work" > /dev/null
    end=$(date +%s%N)
    wall+=($(( (end - start) / 1000 )))
done
children_cpu_us > "$work/cpu"; cpu_before=$(< "$work/cpu")
for ((i = 0; i < runs; i++)); do "$builder" "$work" > /dev/null; done
children_cpu_us > "$work/cpu"; cpu_after=$(< "$work/cpu")

sorted=($(printf '%s\n' "${wall[@]}" | sort -n))
ms() { printf '%d.%02d' $(( $1 / 1000 )) $(( $1 % 1000 / 10 )); }
median=${sorted[$((runs / 2))]}
echo "tindral-index, 6000 words, $runs runs: wall-clock median $(ms "$median") ms," \
     "min $(ms "${sorted[0]}") ms, max $(ms "${sorted[$((runs - 1))]}") ms;" \
     "CPU $(ms $(( (cpu_after - cpu_before) / runs ))) ms a run (goal: under 50 ms)"
(( median < 50000 ))
