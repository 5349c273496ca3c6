# Sourced by the benchmarks that drive the built tindral in tmux over 6000 words of the rime
# ing: checks the programs and tmux, and leaves $build, $work (a folder holding that data
# with fresh indexes, removed at exit) and $sock (a tmux socket of this run's own, whose
# server ends with the script). The caller sets $sock_name first.
build=$(cd "${1:-build}" && pwd)
for p in tindral tindral-index; do
    [[ -x $build/$p ]] || { echo "no $build/$p: run make first" >&2; exit 2; }
done
command -v tmux > /dev/null || { echo "tmux is needed" >&2; exit 2; }

work=$(mktemp -d)
sock="$sock_name-$$"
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
