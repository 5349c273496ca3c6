#!/usr/bin/env bash
# Counts, in a real terminal (tmux, 80x25), the write calls of saving a list of 6000 words
# (about 160 KB): tindral's write calls (from /proc/PID/io) from the F at the output
# question until the next question is on the screen, the terminal's output included, and
# the time that step takes, medians of RUNS saves. For comparison, one write a line would be
# 6,002 calls for the file alone.
# Usage: bench/save_writes.sh [BUILD_DIR] [RUNS]     (defaults: build, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${2:-10}
sock_name=tindral-save
# shellcheck source=bench/tmux_rime_ing.sh
. bench/tmux_rime_ing.sh "${1:-build}"

# Waits up to 10 s for the screen to show $1, checking every 2 ms.
wait_for() {
    local deadline=$(($(now) + 10000000000))
    until tmux -L "$sock" capture-pane -p -t save 2> /dev/null | grep -qF -- "$1"; do
        (($(now) < deadline)) || { echo "timed out waiting for: $1" >&2; exit 1; }
        sleep 0.002
    done
}
key() { tmux -L "$sock" send-keys -t save "$@"; }
writes() { awk '$1 == "syscw:" { print $2 }' "/proc/$1/io"; }

calls=() times=()
for ((i = 0; i < runs; i++)); do
    rm -f "$work/ING-R.TXT"
    tmux -L "$sock" new-session -d -s save -x 80 -y 25 "cd '$work' && exec '$build/tindral'"
    wait_for 'Assonances, Rimes, Suffixes'
    pid=$(tmux -L "$sock" display-message -p -t save '#{pane_pid}')
    key R && wait_for 'Please enter rime to find'
    key i n g Enter && wait_for 'Do you want to see the list?'
    key y && wait_for 'Last, Next, or [Q]uit?'
    key q && wait_for 'Printout, FileSave, Both, or [Q]uit?'
    before=$(writes "$pid") start=$(now)
    key f && wait_for 'Random equivalent set of 6000?'
    calls+=($(($(writes "$pid") - before))) times+=($((($(now) - start) / 1000)))
    [[ $(wc -l < "$work/ING-R.TXT") -eq 6002 ]] || { echo "the saved list is incomplete" >&2; exit 1; }
    tmux -L "$sock" kill-server 2> /dev/null || true
done

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
c=$(median "${calls[@]}") t=$(median "${times[@]}")
echo "save of 6000 words (160 KB), $runs runs in tmux 80x25, medians:"
echo "  write calls from F to the next question, terminal included: $c"
echo "  time from F to the next question on the screen: $((t / 1000)).$((t % 1000 / 100)) ms"
echo "goal: a few large writes, not one a line"
((c < 100))
