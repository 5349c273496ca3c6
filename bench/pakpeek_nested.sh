#!/usr/bin/env bash
# pakpeek --archives over one small ZIP of nested ZIPs whose innermost members unpack to
# 16 MiB each (20 ZIPs of 100 ZIPs: 32 GB if all were read), under the default budget of
# unpacked bytes and under larger ones: the time follows the budget, not the nesting.
#
#   bench/pakpeek_nested.sh [build-dir] [runs]          (defaults: build 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-5}
pakpeek=$build/pakpeek
[[ -x $pakpeek ]] || { echo "no $pakpeek: run make first" >&2; exit 2; }

work=$(mktemp -d /tmp/pknest.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_nested" "$here/pakpeek_make_nested.c" -larchive
mkdir "$work/D"
"$work/make_nested" "$work/D/NEST.ZIP" 20 100
cd "$work/D"

run_ms() {
    local t0 t1
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "NEST.ZIP: $(stat -c %s NEST.ZIP) bytes, 20 ZIPs of 100 ZIPs of 16 MiB; $runs runs;" \
    "$(nproc) cores"
for budget in 64 256 1024; do
    t=()
    for ((r = 0; r < runs; r++)); do
        t+=("$(run_ms "$pakpeek" --archives -r "--archive-budget=$budget" '*.EXE')")
    done
    printf '  --archive-budget=%-5s median %8s ms\n' "$budget" "$(median "${t[@]}")"
done
