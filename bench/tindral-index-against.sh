#!/usr/bin/env bash
# Times two builds of tindral-index against each other, runs alternating, whole processes
# from start to exit: over a data file of 6000 words, and --from-words over a list of 6000
# words into a folder that already holds a database (so that the old data file is kept).
# Prints the medians of each and the difference.
# Usage: bench/tindral-index-against.sh BASELINE_BUILD_DIR [BUILD_DIR] [RUNS]
#        (defaults: build, 100)
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -ge 1 ]] || { echo "usage: $0 BASELINE_BUILD_DIR [BUILD_DIR] [RUNS]" >&2; exit 2; }
old=$1/tindral-index
new=${2:-build}/tindral-index
runs=${3:-100}
for b in "$old" "$new"; do [[ -x $b ]] || { echo "no $b" >&2; exit 2; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -6000 data/sample/KELVORA.DAT | cut -c1-12 | tr -d ' ' > "$work/words"
[[ $(wc -l < "$work/words") -eq 6000 ]] || { echo "fewer than 6000 sample words" >&2; exit 2; }
for side in old new; do
    mkdir "$work/$side-db" "$work/$side-made"
    head -6000 data/sample/KELVORA.DAT > "$work/$side-db/KELVORA.DAT"
done
"$old" "$work/old-db" > /dev/null
"$new" "$work/new-db" > /dev/null
"$old" --from-words "$work/words" "$work/old-made" > /dev/null
"$new" --from-words "$work/words" "$work/new-made" > /dev/null

us_between() { echo $((10#${2/[.,]/} - 10#${1/[.,]/})); }
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.2f", us / 1000 }'; }
declare -a old_dir new_dir old_list new_list
for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME; "$old" "$work/old-db" > /dev/null
    t1=$EPOCHREALTIME; "$new" "$work/new-db" > /dev/null
    t2=$EPOCHREALTIME; "$old" --from-words "$work/words" "$work/old-made" > /dev/null
    t3=$EPOCHREALTIME; "$new" --from-words "$work/words" "$work/new-made" > /dev/null
    t4=$EPOCHREALTIME
    old_dir+=("$(us_between "$t0" "$t1")"); new_dir+=("$(us_between "$t1" "$t2")")
    old_list+=("$(us_between "$t2" "$t3")"); new_list+=("$(us_between "$t3" "$t4")")
done
report() {
    local a b
    a=$(median "${@:2:$runs}"); b=$(median "${@:$((runs + 2))}")
    echo "$1, $runs runs: baseline $(ms "$a") ms, this build $(ms "$b") ms," \
        "difference $(ms $((b - a))) ms"
}
report "tindral-index DIR" "${old_dir[@]}" "${new_dir[@]}"
report "tindral-index --from-words over a database" "${old_list[@]}" "${new_list[@]}"
echo "load average $(cut -d' ' -f1 /proc/loadavg)"
