#!/usr/bin/env bash
# Counts the newfstatat calls (and how many of them fail) of a start: tindral in a real
# terminal (tmux, 80x25) from exec to the menu and Q, and tindral-query --count, each in the
# data folder itself with no settings file (the folder named by its DOS spelling, as the
# current directory gives it), at three depths: the build's sample folder, and copies of it
# under 5 and 12 more folders of 6 letters. Goal: under 50 calls whatever the depth.
# Usage: bench/start_stats.sh [BUILD_DIR]     (needs tmux and strace)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
for p in tindral tindral-query; do
    [[ -x $build/$p ]] || { echo "no $build/$p: run make first" >&2; exit 2; }
done
command -v tmux > /dev/null || { echo "tmux is needed" >&2; exit 2; }
command -v strace > /dev/null || { echo "strace is needed" >&2; exit 2; }
work=$(mktemp -d)
sock="tindral-stats-$$"
cleanup() {
    local pid
    if pid=$(tmux -L "$sock" display-message -p '#{pid}' 2> /dev/null); then
        kill "$pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s%N; }
wait_for() {
    local deadline=$(($(now) + 10000000000))
    until tmux -L "$sock" capture-pane -p -t stats 2> /dev/null | grep -qF -- "$1"; do
        (($(now) < deadline)) || { echo "timed out waiting for: $1" >&2; exit 1; }
        sleep 0.005
    done
}

# calls and failed calls of newfstatat in an strace -c summary
count() { awk '$NF == "newfstatat" { print ($5 ~ /^[0-9]+$/ ? $4 " " $5 : $4 " 0") }' "$1"; }

deep5=$work/folder/deeper/nested/places/within
deep12=$deep5/levels/beyond/reckon/afield/onward/origin/wander
for dir in "$deep5" "$deep12"; do
    mkdir -p "$dir"
    cp "$build"/sample/* "$dir"/
done
touch "$deep5"/*.ND? "$deep12"/*.ND? # the indexes stay newer than the copied data file

printf '%-44s %18s %18s\n' "data folder (the current directory)" "tindral" "tindral-query"
worst=0
labels=("build/sample" "5 folders deeper" "12 folders deeper")
sleep 1 # the copies settle, as folders a user starts in have
for i in 0 1 2; do
    dirs=("$build/sample" "$deep5" "$deep12")
    dir=${dirs[$i]}
    rm -f "$work/t.trace" "$work/q.trace"
    tmux -L "$sock" new-session -d -s stats -x 80 -y 25 \
        "cd '$dir' && strace -c -o '$work/t.trace' '$build/tindral'; sleep 30"
    wait_for 'Assonances, Rimes, Suffixes'
    tmux -L "$sock" send-keys -t stats q
    wait_for 'Thank you.'
    until [[ -s $work/t.trace ]]; do sleep 0.01; done
    tmux -L "$sock" kill-server 2> /dev/null || true
    (cd "$dir" && strace -c -o "$work/q.trace" "$build/tindral-query" --count > /dev/null)
    read -r tc tf <<< "$(count "$work/t.trace")"
    read -r qc qf <<< "$(count "$work/q.trace")"
    printf '%-44s %8s (%s fail) %8s (%s fail)\n' "${labels[$i]}" "$tc" "$tf" "$qc" "$qf"
    ((tc > worst)) && worst=$tc
    ((qc > worst)) && worst=$qc
done
echo "goal: under 50 newfstatat calls; most: $worst"
((worst < 50))
