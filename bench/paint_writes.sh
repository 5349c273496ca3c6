#!/usr/bin/env bash
# Counts the write calls and bytes that reach the terminal for each key of a scripted session
# in a real terminal (tmux, 80x25): the menu, an assonance of 161 words, its first page of 40
# words in two columns, a page forward, a page back, the questions after the list, and the
# menu again. The floor is one write a key; the bytes are what curses makes of each change.
# With a second build folder (an earlier tree), the same session on the same data (the first
# build's sample) is counted there as well, so that the bytes can be compared.
# Usage: bench/paint_writes.sh [BUILD_DIR] [EARLIER_BUILD_DIR]     (needs tmux and strace)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v tmux > /dev/null || { echo "tmux is needed" >&2; exit 2; }
command -v strace > /dev/null || { echo "strace is needed" >&2; exit 2; }
work=$(mktemp -d)
sock="tindral-paint-$$"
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
    until tmux -L "$sock" capture-pane -p -t paint 2> /dev/null | grep -qF -- "$1"; do
        (($(now) < deadline)) || { echo "timed out waiting for: $1" >&2; exit 1; }
        sleep 0.005
    done
}
key() { tmux -L "$sock" send-keys -t paint "$@"; }

steps=(start "menu A" "type a" "type i" "Enter: count" "first page" "page forward"
       "page back" "list end Q" "output Q" "random set N" "empty key" "menu Q")

# One session of the build in $1; prints one line a step: writes and bytes to the terminal.
session() {
    local build=$1 trace=$work/trace
    [[ -x $build/tindral ]] || { echo "no $build/tindral: run make" >&2; exit 2; }
    rm -f "$trace"
    tmux -L "$sock" new-session -d -s paint -x 80 -y 25 \
        "strace -y -e trace=read,write -s 0 -o '$trace' '$build/tindral' --data '$data'; sleep 30"
    wait_for 'Assonances, Rimes, Suffixes'
    key A && wait_for 'Please enter assonance'
    key a && wait_for 'quit): a'
    key i && wait_for 'quit): ai'
    key Enter && wait_for 'Do you want to see the list?'
    key Enter && wait_for '1)'
    key n && wait_for ' 41)'
    key l && wait_for '  1)'
    key q && wait_for 'Printout, FileSave, Both'
    key q && wait_for 'Random equivalent set'
    key n && wait_for 'Please enter assonance'
    key Enter && wait_for 'Assonances, Rimes, Suffixes'
    key q && wait_for 'Thank you.'
    tmux -L "$sock" kill-server 2> /dev/null || true
    # Each read of the keyboard closes the step before it.
    awk '/^read\(0</ { print w, b; w = 0; b = 0; next }
         /^write\([0-9]+<\/dev\/pts/ { w++; b += $NF }
         END { print w, b }' "$trace"
}

data=$(cd "${1:-build}" && pwd)/sample
[[ -d $data ]] || { echo "no $data: run make" >&2; exit 2; }
mapfile -t now_counts < <(session "$(cd "${1:-build}" && pwd)")
earlier=()
[[ -n ${2:-} ]] && mapfile -t earlier < <(session "$(cd "$2" && pwd)")

printf '%-14s %8s %8s' step writes bytes
[[ ${#earlier[@]} -gt 0 ]] && printf ' %16s %16s' "writes earlier" "bytes earlier"
printf '\n'
worst=0
for i in "${!steps[@]}"; do
    read -r w b <<< "${now_counts[$i]:-0 0}"
    printf '%-14s %8s %8s' "${steps[$i]}" "$w" "$b"
    if [[ ${#earlier[@]} -gt 0 ]]; then
        read -r ew eb <<< "${earlier[$i]:-0 0}"
        printf ' %16s %16s' "$ew" "$eb"
    fi
    printf '\n'
    ((i > 0 && w > worst)) && worst=$w
done
echo "goal: one write for each key (the start excepted); most writes for one key: $worst"
((worst <= 1))
