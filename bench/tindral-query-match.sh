#!/usr/bin/env bash
# Matched control sets: 3 sets of 40 control words matched on zipf and letters (default
# tolerances) to the 40 most common words of a rime of the bundled sound database, against
# the same draw unmatched (--random 40 --sets 3 --outside), whole processes alternating,
# medians. For each rime of 40 words or more, largest first, the 40 most common (by the
# frequency norm) are made the rime's only words in a copy of the database, so that
# --random all draws them. Checks every pair within tolerance, no word twice, the largest
# standardised mean difference at most 0.1 on zipf and letters, the same seed byte for byte,
# another seed other sets; and times the first rime that matches whole (the largest one
# whose words all find partners), failing when its ratio is 1.5 or more.
# Usage: bench/tindral-query-match.sh [BUILD_DIR] [RUNS]     (defaults: build, 100)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-100}
query=$build/tindral-query
index=$build/tindral-index
sound=data/sound/KELVORA.DAT
[[ -x $query && -x $index && -f $build/FREQUENCY.TXT ]] ||
    { echo "no $query, $index or $build/FREQUENCY.TXT: run make first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
us_between() { echo $((10#${2/[.,]/} - 10#${1/[.,]/})); }
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ms() { printf '%d.%02d' $(( $1 / 1000 )) $(( $1 % 1000 / 10 )); }

# database RIME: a copy of the sound database in $work/RIME whose rime RIME holds its 40
# most common words only.
database() {
    local rime=$1 dir=$work/$1
    mkdir -p "$dir"
    "$query" --data "$build/sound" --format csv rime "$rime" | tail -n +2 |
        sort -t, -k5,5gr -k1,1 | awk -F, '!seen[$1]++ { print $1 }' | head -40 > "$dir/keep"
    awk -v rime="$rime" -v keep="$dir/keep" 'BEGIN { while ((getline w < keep) > 0) k[w] = 1 }
        { r = substr($0, 17, 6); sub(/ +$/, "", r); w = substr($0, 1, 12); sub(/ +$/, "", w)
          if (r != rime || (w in k)) printf "%s\n", $0 }' "$sound" > "$dir/KELVORA.DAT"
    "$index" "$dir" > /dev/null
}

# check RIME SEED: the matched sets as csv; prints the largest smd of zipf and letters and
# fails when a pair is out of tolerance or a word is drawn twice.
check() {
    local dir=$work/$1
    "$query" --data "$dir" --random all --sets 3 --match zipf,letters --seed "$2" \
        --format csv --balance "$dir/balance.csv" rime "$1" > "$dir/sets.csv" || return 1
    awk -F, 'NR > 1 { if (seen[$3]++) bad = "twice: " $3
                      if ($1 == 0) { z[$3] = $8; l[$3] = $9; next }
                      d = $8 - z[$2]; if (d < 0) d = -d
                      if (d > 0.2015 || $9 != l[$2]) bad = "out of tolerance: " $3 " for " $2 }
             END { if (bad) { print bad; exit 1 } }' "$dir/sets.csv" || return 1
    awk -F, 'NR > 1 && $8 > m[$2] { m[$2] = $8 }
             END { printf "largest smd: zipf %.3f, letters %.3f\n", m["zipf"], m["letters"]
                   exit !(m["zipf"] <= 0.1 && m["letters"] <= 0.1) }' "$dir/balance.csv"
}

failed=0
timed_rime=
for rime in $(awk '{ r = substr($0, 17, 6); sub(/ +$/, "", r); n[r]++ }
                   END { for (r in n) if (n[r] >= 40) print n[r], r }' "$sound" |
              sort -k1,1nr -k2 | awk '{ print $2 }'); do
    database "$rime"
    if out=$(check "$rime" 1 2>&1); then
        echo "rime $rime: 3 sets of 40 matched; $out"
        [[ -n $timed_rime ]] || timed_rime=$rime
    else
        echo "rime $rime: $out"
    fi
done
[[ -n $timed_rime ]] || { echo "no rime of 40 words matches whole" >&2; exit 1; }

dir=$work/$timed_rime
matched=(--data "$dir" --random all --sets 3 --match zipf,letters --seed 7 rime "$timed_rime")
plain=(--data "$dir" --random 40 --sets 3 --outside --seed 7 rime "$timed_rime")
a=$("$query" "${matched[@]}" --format csv)
[[ $a == "$("$query" "${matched[@]}" --format csv)" ]] || { echo "seed 7 twice differs"; failed=1; }
[[ $a != "$("$query" "${matched[@]/7/8}" --format csv)" ]] || { echo "seed 8 = seed 7"; failed=1; }
own=() base=()
for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME; "$query" "${matched[@]}" > /dev/null; t1=$EPOCHREALTIME
    own+=($(us_between "$t0" "$t1"))
    t0=$EPOCHREALTIME; "$query" "${plain[@]}" > /dev/null; t1=$EPOCHREALTIME
    base+=($(us_between "$t0" "$t1"))
done
m=$(median "${own[@]}") b=$(median "${base[@]}")
ratio=$(( m * 100 / b ))
echo "rime $timed_rime, $runs runs, $(nproc) cores: matched $(ms "$m") ms; unmatched $(ms "$b") ms;" \
     "ratio $((ratio / 100)).$(printf '%02d' $((ratio % 100))) (goal: at most 1.5)"
(( ratio <= 150 )) || failed=1
exit $failed
