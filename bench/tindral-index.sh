#!/usr/bin/env bash
# Times tindral-index against `sort` of the same file, runs alternating, whole processes from
# start to exit: the builder over a data file of 6000 words (the bundled sample filled up to
# the limit with words of one more assonance), and --from-words over a plain list of 6000
# words (the sample's words and made-up ones), and --from-words --by-sound over 6000 words of
# the pronunciation table. Prints the medians and their ratio; fails when any ratio is 1.5 or
# more.
# Usage: bench/tindral-index.sh [BUILD_DIR] [RUNS]     (defaults: build, 50)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-50}
builder=$build/tindral-index
[[ -x $builder ]] || { echo "no $builder: run make first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/db" "$work/made"
cp data/sample/KELVORA.DAT "$work/db/KELVORA.DAT"
cut -c1-12 data/sample/KELVORA.DAT | tr -d ' ' > "$work/words"
have=$(wc -l < "$work/db/KELVORA.DAT")
letters=(b c d f g h k l m n p r s t)
for ((i = have; i < 6000; i++)); do
    printf '%-12s%-4s%-6s%-3s\r\n' "zz$i" zz "zz$((i % 50))" "$((i % 7))" >> "$work/db/KELVORA.DAT"
    echo "${letters[i % 14]}${letters[i / 14 % 14]}o${letters[i / 196 % 14]}${letters[i / 2744 % 14]}" \
        >> "$work/words"
done
cut -d' ' -f4- data/PRONOUNCE.TXT | tr ' ' '\n' | awk 'NR % 2 == 0 && n++ < 6000' > "$work/said"
[[ $(wc -l < "$work/said") -eq 6000 ]] || { echo "fewer than 6000 words to key by sound" >&2; exit 2; }
mkdir "$work/said-db"
sort -u "$work/words" -o "$work/words.u"
[[ $(wc -l < "$work/words.u") -ge 6000 ]] || { echo "the word list has repeats" >&2; exit 2; }
"$builder" "$work/db" > /dev/null             # warm the cache once
"$builder" --from-words "$work/words" "$work/made" > /dev/null

# Microseconds between two readings of bash's own clock: no process is started to read it,
# which would add its start-up, alike on both sides, to every run timed.
us_between() { echo $((10#${2/[.,]/} - 10#${1/[.,]/})); }
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ms() { printf '%d.%02d' $(( $1 / 1000 )) $(( $1 % 1000 / 10 )); }

# compare NAME FILE COMMAND...: COMMAND against sort of FILE, alternating; the ratio of the
# medians in hundredths goes to $ratio.
compare() {
    local name=$1 file=$2
    shift 2
    local own=() base=() t0 t1
    for ((i = 0; i < runs; i++)); do
        t0=$EPOCHREALTIME; "$@" > /dev/null; t1=$EPOCHREALTIME
        own+=($(us_between "$t0" "$t1"))
        t0=$EPOCHREALTIME; sort "$file" > "$work/sorted"; t1=$EPOCHREALTIME
        base+=($(us_between "$t0" "$t1"))
    done
    local m=$(median "${own[@]}") b=$(median "${base[@]}")
    ratio=$(( m * 100 / b ))
    echo "$name: median $(ms "$m") ms; sort of the same file $(ms "$b") ms;" \
         "ratio $((ratio / 100)).$(printf '%02d' $((ratio % 100))) (goal: under 1.5)"
}

compare "tindral-index, 6000 words, $runs runs" "$work/db/KELVORA.DAT" "$builder" "$work/db"
r1=$ratio
compare "tindral-index --from-words, 6000 words, $runs runs" "$work/words" \
    "$builder" --from-words "$work/words" "$work/made"
r2=$ratio
compare "tindral-index --from-words --by-sound, 6000 words, $runs runs" "$work/said" \
    "$builder" --from-words "$work/said" --by-sound "$work/said-db"
r3=$ratio
(( r1 < 150 && r2 < 150 && r3 < 150 ))
