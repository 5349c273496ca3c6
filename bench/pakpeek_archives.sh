#!/usr/bin/env bash
# pakpeek --archives over a directory of ZIP archives, alternating with its floor: a C loop
# over libarchive that reads the first 64 bytes of every member. Then, once, `unzip -p` of
# every member into `head -c 64`, one pair of processes a member, as a script would do it.
#
#   bench/pakpeek_archives.sh [build-dir] [archives] [members] [runs] [options]
#                                           (defaults: build 1000 20 7, no options; "-r"
#                                           walks the directory as a collection is walked)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
archives=${2:-1000}
members=${3:-20}
runs=${4:-7}
read -r -a opts <<<"${5:-}"
pakpeek=$build/pakpeek
[[ -x $pakpeek ]] || { echo "no $pakpeek: run make first" >&2; exit 2; }

work=$(mktemp -d /tmp/pkarch.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_zips" "$here/pakpeek_make_zips.c" -larchive
cc -O2 -o "$work/floor" "$here/pakpeek_archive_floor.c" -larchive
mkdir "$work/D"
"$work/make_zips" "$work/D" "$archives" "$members"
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

zips=(*.ZIP)
"$work/floor" "${zips[@]}" >/dev/null
"$pakpeek" --archives "${opts[@]}" '*.EXE' >/dev/null || true
floor_t=() pak_t=() ratios=()
for ((r = 0; r < runs; r++)); do
    f=$(run_ms "$work/floor" "${zips[@]}")
    p=$(run_ms "$pakpeek" --archives "${opts[@]}" '*.EXE')
    floor_t+=("$f") pak_t+=("$p")
    ratios+=("$(awk -v a="$p" -v b="$f" 'BEGIN { printf "%.3f", a / b }')")
done
echo "archives: $archives ZIPs of $members members of 8 KiB; $runs runs each, alternating;" \
    "$(nproc) cores"
printf '  C loop over libarchive (64 bytes)  best %8s ms  median %8s ms\n' \
    "$(least "${floor_t[@]}")" "$(median "${floor_t[@]}")"
printf '  pakpeek --archives %-3s *.EXE       best %8s ms  median %8s ms\n' \
    "${opts[*]}" "$(least "${pak_t[@]}")" "$(median "${pak_t[@]}")"
printf '  pakpeek / C loop: median of the paired runs %s\n' "$(median "${ratios[@]}")"
{ "$pakpeek" --archives "${opts[@]}" '*.EXE' || true; } | tail -1 | tr -d '\r'

if [[ -z ${NO_UNZIP:-} ]] && command -v unzip >/dev/null; then
    t0=$EPOCHREALTIME
    for z in "${zips[@]}"; do
        for ((k = 0; k < members; k++)); do
            unzip -p "$z" "$(printf 'M%02d.EXE' "$k")" | head -c 64 >/dev/null
        done
    done
    t1=$EPOCHREALTIME
    printf '  unzip -p | head -c 64, each member  once %8s ms\n' \
        "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }')"
fi
