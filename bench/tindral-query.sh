#!/usr/bin/env bash
# Times tindral-query against `grep -c ight KELVORA.DAT` over the same data file, runs
# alternating, whole processes from start to exit, on the bundled sample: the rime ight, the
# count of an assonance, a seeded random set and every suffix key. Prints the medians, their
# ratios and each query's peak resident memory; fails when a ratio is 1.5 or more or a peak
# is 8 MiB or more. Then the rhymes of a word of three syllables that the sound database
# does not hold, against `grep -c` of the word over the table of every word's rime that
# it is keyed by, and every rhyme of together against `grep -c` of its key over the rhyme
# list (goals: under 1.5 times, under 16 MiB).
# Usage: bench/tindral-query.sh [BUILD_DIR] [RUNS]     (defaults: build, 100)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-100}
query=$build/tindral-query
db=$build/sample
[[ -x $query && -f $db/RIME.NDX ]] || { echo "no $query or $db: run make first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/peak_rss" bench/pakpeek_peak_rss.c
data=$db/KELVORA.DAT
"$query" --data "$db" rime ight > /dev/null # warm the cache once
grep -c ight "$data" > /dev/null

# Microseconds between two readings of bash's own clock: no process is started to read it,
# which would add its start-up, alike on both sides, to every run timed.
us_between() { echo $((10#${2/[.,]/} - 10#${1/[.,]/})); }
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ms() { printf '%d.%02d' $(( $1 / 1000 )) $(( $1 % 1000 / 10 )); }

failed=0
# timed NAME PEAK-GOAL-KIB BASELINE-WORD BASELINE-FILE QUERY-ARGS...: tindral-query with
# the arguments against grep -c of the word over the file, alternating.
timed() {
    local name=$1 goal=$2 word=$3 file=$4
    shift 4
    local own=() base=() t0 t1
    for ((i = 0; i < runs; i++)); do
        t0=$EPOCHREALTIME; "$query" "$@" > /dev/null || true; t1=$EPOCHREALTIME
        own+=($(us_between "$t0" "$t1"))
        t0=$EPOCHREALTIME; grep -c "$word" "$file" > /dev/null; t1=$EPOCHREALTIME
        base+=($(us_between "$t0" "$t1"))
    done
    local m=$(median "${own[@]}") b=$(median "${base[@]}")
    local ratio=$(( m * 100 / b ))
    local peak=$("$work/peak_rss" "$query" "$@")
    echo "$name: median $(ms "$m") ms; grep -c $word $(ms "$b") ms;" \
         "ratio $((ratio / 100)).$(printf '%02d' $((ratio % 100))) (goal: under 1.5);" \
         "peak $peak KiB (goal: under $goal)"
    (( ratio < 150 && peak < goal )) || failed=1
}
# compare NAME QUERY-ARGS...: a query of the sample against grep of its data file.
compare() {
    local name=$1
    shift
    timed "$name" 8192 ight "$data" --data "$db" "$@"
}

compare "rime ight, $runs runs" rime ight
compare "--count assonance ai, $runs runs" --count assonance ai
compare "--random 15 --seed 7 rime ight, $runs runs" --random 15 --seed 7 rime ight
compare "--keys suffix --format csv, $runs runs" --keys suffix --format csv

# A word the sound database does not hold, keyed from the table of every word's rime.
sound=$build/sound
table=${RIMES:-$build/RIMES.TXT}
if [[ -f $sound/RIME.NDX && -f $table ]]; then
    "$query" --data "$sound" --pronunciations "$table" --word entertain > /dev/null
    timed "--word entertain (sound database), $runs runs" 16384 entertain "$table" \
        --data "$sound" --pronunciations "$table" --word entertain
    # Every rhyme of a word of three syllables, of every length: against grep -c of its key
    # over the rhyme list that the answer reads (beside the table).
    list=$(dirname "$table")/RHYMES.TXT
    timed "--word together (every length), $runs runs" 16384 "^edher " "$list" \
        --data "$sound" --pronunciations "$table" --word together
else
    echo "no $sound or $table: --word not timed" >&2
    failed=1
fi
exit $failed
