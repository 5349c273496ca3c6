#!/usr/bin/env bash
# Times, in a real terminal (tmux, 80x25), the lookup dialogue that draws and shows a random
# equivalent set of 6000 words out of 6000, side by side with the same dialogue that declines
# the set. The data: 6000 words that all share one rime, so the rime's own list and its
# random sets hold the whole table. Each run waits for the menu, types the whole dialogue at
# once and measures from the keys to the end of the program.
# Usage: bench/random_dialogue.sh [BUILD_DIR] [RUNS]     (defaults: build, 20 pairs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
runs=${2:-20}
for p in tindral tindral-index; do
    [[ -x $build/$p ]] || { echo "no $build/$p: run make first" >&2; exit 2; }
done
command -v tmux > /dev/null || { echo "tmux is needed" >&2; exit 2; }

work=$(mktemp -d)
sock="tindral-bench-$$"
# The tmux server of this script's own socket, if one is still running, ends by its id.
cleanup() {
    local pid
    if pid=$(tmux -L "$sock" display-message -p '#{pid}' 2> /dev/null); then
        kill "$pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

for ((i = 1; i <= 6000; i++)); do
    printf '%-12s%-4s%-6s%-3s\r\n' "w$i" i ing ng
done > "$work/KELVORA.DAT"
"$build/tindral-index" "$work" > /dev/null

now() { date +%s%N; }

# Waits up to 10 s for a condition, checking every 5 ms.
wait_for() {
    local deadline=$(($(now) + 10000000000))
    until "$@"; do
        (($(now) < deadline)) || { echo "timed out waiting for: $*" >&2; exit 1; }
        sleep 0.005
    done
}
menu_shown() { tmux -L "$sock" capture-pane -p -t bench 2> /dev/null | grep -q 'Assonances, Rimes'; }
ended() { [[ -s $work/end ]]; }
gone() { ! tmux -L "$sock" has-session -t bench 2> /dev/null; }

# One whole run; prints the microseconds from the typed dialogue to the end of the program.
run_once() {
    rm -f "$work/end"
    tmux -L "$sock" new-session -d -s bench -x 80 -y 25 \
        "cd '$work' && TERM=xterm-256color '$build/tindral'; date +%s%N > '$work/end'"
    wait_for menu_shown
    local start
    start=$(now)
    tmux -L "$sock" send-keys -t bench "$@"
    wait_for ended
    wait_for gone
    echo $((($(<"$work/end") - start) / 1000))
}

decline=(R i n g Enter n n Enter q)
draw=(R i n g Enter n y q q n Enter q)
run_once "${decline[@]}" > /dev/null # warm the caches once
declined=() drawn=()
for ((i = 0; i < runs; i++)); do
    declined+=("$(run_once "${decline[@]}")")
    drawn+=("$(run_once "${draw[@]}")")
done

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ms() { printf '%d.%02d' $(($1 / 1000)) $(($1 % 1000 / 10)); }
d=$(median "${declined[@]}")
s=$(median "${drawn[@]}")
echo "rime of 6000 words, $runs pairs of runs in tmux 80x25, medians from the keys to the end:"
echo "  dialogue declining the random set:         $(ms "$d") ms"
echo "  dialogue drawing and showing a set of 6000: $(ms "$s") ms" \
     "(+$(((s - d) * 100 / d))%, goal: under +25%)"
((s * 100 < d * 125))
