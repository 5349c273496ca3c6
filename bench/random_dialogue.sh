#!/usr/bin/env bash
# Times, in a real terminal (tmux, 80x25), the lookup dialogue that draws and shows a random
# equivalent set of 6000 words out of 6000, side by side with the same dialogue that declines
# the set. The data: 6000 words that all share one rime, so the rime's own list and its
# random sets hold the whole table.
#
# Three measures, each as the median of alternating runs:
# - typed ahead: the menu is waited for, the whole dialogue is typed at once, and the time
#   runs from the keys to the end of the program;
# - step by step: every key waits for the screen it answers, so every screen is drawn on the
#   terminal, and the cost is the processor time the program spends from the menu before the
#   dialogue to the menu after it (from /proc/PID/schedstat, in nanoseconds), which the
#   waits do not inflate; for comparison also for the dialogue that shows the rime's own
#   list of 6000 in place of a random set, which draws the same page without the draw;
# - the page alone, step by step: the processor time from the key that asks for the page
#   (Y to the random set, or Y to seeing the rime's own list) until its first page is on the
#   terminal. Goal: the random set's within 1.1 times the list's.
# Usage: bench/random_dialogue.sh [BUILD_DIR] [RUNS]     (defaults: build, 20 pairs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${2:-20}
sock_name=tindral-bench
# shellcheck source=bench/tmux_rime_ing.sh
. bench/tmux_rime_ing.sh "${1:-build}"

# Waits up to 10 s for a condition, checking every 2 ms.
wait_for() {
    local deadline=$(($(now) + 10000000000))
    until "$@"; do
        (($(now) < deadline)) || { echo "timed out waiting for: $*" >&2; exit 1; }
        sleep 0.002
    done
}
screen() { tmux -L "$sock" capture-pane -p -t bench 2> /dev/null; }
# The screen shows $1 and, when given, not $2.
shows() {
    local s
    s=$(screen) || return 1
    grep -qF -- "$1" <<< "$s" || return 1
    [[ -z ${2:-} ]] || ! grep -qF -- "$2" <<< "$s"
}
ended() { [[ -s $work/end ]]; }
key() { tmux -L "$sock" send-keys -t bench "$@"; }
gone() { ! tmux -L "$sock" has-session -t bench 2> /dev/null; }

# Typed ahead the end of the program is taken by the shell of the pane; step by step the pane
# runs the program itself, so that its process id is the pane's.
start_program() {
    rm -f "$work/end"
    local run="'$build/tindral'; date +%s%N > '$work/end'"
    [[ $1 == stepwise ]] && run="exec '$build/tindral'"
    tmux -L "$sock" new-session -d -s bench -x 80 -y 25 "cd '$work' && $run"
}
cpu_ns() { read -r ns _ < "/proc/$1/schedstat" && echo "$ns"; }

menu='Assonances, Rimes, Suffixes'
prompt='Please enter rime to find'

# Typed ahead; prints the microseconds from the keys to the end of the program.
typed() {
    start_program typed
    wait_for shows "$menu"
    local start
    start=$(now)
    tmux -L "$sock" send-keys -t bench "$@"
    wait_for ended
    wait_for gone
    echo $((($(<"$work/end") - start) / 1000))
}

# Step by step; prints the processor time of the dialogue, then of its page alone (0 when it
# shows none), in microseconds.
stepwise() {
    start_program stepwise
    wait_for shows "$menu"
    local pid before after page_from page_to page=0
    pid=$(tmux -L "$sock" display-message -p -t bench '#{pane_pid}')
    before=$(cpu_ns "$pid")
    key R && wait_for shows "$prompt"
    key i n g Enter && wait_for shows 'Do you want to see the list?'
    if [[ $1 == list ]]; then
        page_from=$(cpu_ns "$pid")
        key y && wait_for shows 'Last, Next, or [Q]uit?'
        page_to=$(cpu_ns "$pid")
        page=$((page_to - page_from))
        key q && wait_for shows 'Printout, FileSave, Both, or [Q]uit?'
        key q && wait_for shows 'Random equivalent set of 6000?'
    else
        key n && wait_for shows 'Random equivalent set of 6000?'
    fi
    if [[ $1 == draw ]]; then
        page_from=$(cpu_ns "$pid")
        key y && wait_for shows 'Last, Next, or [Q]uit?'
        page_to=$(cpu_ns "$pid")
        page=$((page_to - page_from))
        key q && wait_for shows 'Printout, FileSave, Both, or [Q]uit?'
        key q && wait_for shows 'Another random set of 6000?'
    fi
    key n && wait_for shows "$prompt" 'random set of'
    key Enter && wait_for shows "$menu" "$prompt"
    after=$(cpu_ns "$pid")
    key q
    wait_for gone
    echo "$(((after - before) / 1000)) $((page / 1000))"
}

decline=(R i n g Enter n n Enter q)
draw=(R i n g Enter n y q q n Enter q)
typed "${decline[@]}" > /dev/null # warm the caches once
t_decline=() t_draw=() c_decline=() c_draw=() c_list=() p_draw=() p_list=()
for ((i = 0; i < runs; i++)); do
    t_decline+=("$(typed "${decline[@]}")")
    t_draw+=("$(typed "${draw[@]}")")
    read -r whole _ <<< "$(stepwise decline)"
    c_decline+=("$whole")
    read -r whole page <<< "$(stepwise draw)"
    c_draw+=("$whole") p_draw+=("$page")
    read -r whole page <<< "$(stepwise list)"
    c_list+=("$whole") p_list+=("$page")
done

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ms() { printf '%d.%02d' $(($1 / 1000)) $(($1 % 1000 / 10)); }
more() { printf '%+d%%' $((($2 - $1) * 100 / $1)); }
td=$(median "${t_decline[@]}") ts=$(median "${t_draw[@]}")
cd=$(median "${c_decline[@]}") cs=$(median "${c_draw[@]}") cl=$(median "${c_list[@]}")
pd=$(median "${p_draw[@]}") pl=$(median "${p_list[@]}")
echo "rime of 6000 words, $runs runs of each in tmux 80x25, medians:"
echo "  typed ahead, keys to end:  declining $(ms "$td") ms, drawing $(ms "$ts") ms ($(more "$td" "$ts"))"
echo "  step by step, processor time of the dialogue: declining $(ms "$cd") ms," \
     "drawing and showing $(ms "$cs") ms;"
echo "    showing the key's own list of 6000 instead (the same page, no draw): $(ms "$cl") ms"
echo "  the page alone, step by step: the random set drawn and shown $(ms "$pd") ms," \
     "the rime's own list shown $(ms "$pl") ms ($(more "$pl" "$pd"))"
echo "goals: typed ahead, drawing under +25%; the random set's page within 1.1 times the list's"
((ts * 100 < td * 125 && pd * 10 <= pl * 11))
