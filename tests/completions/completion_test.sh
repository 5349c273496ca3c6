#!/usr/bin/env bash
# The bash completion of one program, driven as bash drives it: each line of a table is
# typed up to the cursor at its end, split into COMP_WORDS as readline splits it, and the
# program's completion function gives its COMPREPLY, which must be the table's words.
#
#   completion_test.sh PROGRAM COMPLETIONS_DIR BIN_DIR
#
# Exits 77 (skipped) where bash-completion, whose helpers the completions use, is missing.
set -u
program=$1
completions=$(cd "$2" && pwd) || exit 1
bin=$(cd "$3" && pwd) || exit 1

library=/usr/share/bash-completion/bash_completion
if [ ! -r "$library" ]; then
    echo "skipped: bash-completion is not installed"
    exit 77
fi
. "$library"
. "$completions/$program" || exit 1
func=$(complete -p "$program" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
export PATH=$bin:$PATH
mkdir -p "my words" other
cp "$bin"/sample/* "my words"/
cp "$bin"/sound/* .
: >list.txt
: >GAME.EXE

# What the completion offers for the line, sorted, one a line.
offered() {
    local line=$1 w= q= c i
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=()
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [[ -n $q ]]; then
            w+=$c
            [[ $c == "$q" ]] && q=
        elif [[ $c == [\'\"] ]]; then
            w+=$c
            q=$c
        elif [[ $c == '\' ]]; then
            w+=$c${line:i+1:1}
            ((i++))
        elif [[ $c == ' ' ]]; then
            [[ -n $w ]] && COMP_WORDS+=("$w")
            w=
        elif [[ $c == = ]]; then
            [[ -n $w ]] && COMP_WORDS+=("$w")
            COMP_WORDS+=("=")
            w=
        else
            w+=$c
        fi
    done
    COMP_WORDS+=("$w")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$func" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" \
        2>/dev/null
    if ((${#COMPREPLY[@]})); then printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort; fi
}

failures=0
# check LINE EXPECTED: the words offered, in order, separated by "|"; "" for none.
check() {
    local got want
    got=$(offered "$1" | paste -sd '|')
    want=$2
    if [[ $got != "$want" ]]; then
        printf 'FAIL: %s\n  offered:  %s\n  expected: %s\n' "$1" "$got" "$want"
        ((failures++))
    fi
}

# The keys of KIND that begin with PREFIX, as tindral-query lists them for the database of
# the options after them.
keys() {
    local kind=$1 prefix=$2
    shift 2
    tindral-query "$@" --keys "$kind" --format tsv | tail -n +2 | cut -f1 | sed 's/^$/0/' |
        grep "^$prefix" |
        LC_ALL=C sort | paste -sd '|'
}

case $program in
tindral)
    check "tindral --d" "--data|--db"
    check "tindral --h" "--help"
    check "tindral --db s" "sound|spelling"
    check "tindral --db=so" "sound"
    # A folder's name is one word however many blanks it has; readline quotes it.
    check "tindral --data " "my words|other"
    check "tindral --data=o" "other"
    ;;
tindral-index)
    check "tindral-index --f" "--from-words"
    check "tindral-index --s" "--skip-bad"
    check "tindral-index --b" "--by-sound"
    check "tindral-index --from-words l" "list.txt"
    check "tindral-index --from-words=l" "list.txt"
    check "tindral-index --check o" "other"
    check "tindral-index " "my words|other"
    ;;
tindral-query)
    check "tindral-query r" "rhyme|rime"
    check "tindral-query --o" "--order|--outside"
    check "tindral-query --s" "--secondary|--seed|--sets|--syllables"
    check "tindral-query --order a" "alpha"
    check "tindral-query --ev" "--every-word"
    check "tindral-query --by" "--by-sound|--by-spelling"
    check "tindral-query --format j" "json|jsonl"
    check "tindral-query --format=c" "csv"
    check "tindral-query --db s" "sound|spelling"
    check "tindral-query --keys a" "assonance"
    check "tindral-query --data m" "my words"
    check "tindral-query --pronunciations l" "list.txt"
    check "tindral-query --word light " "assonance|rhyme|rime|suffix"
    check "tindral-query --random 5 --sets 2 a" "assonance"
    check "tindral-query --keys rime " ""
    check "tindral-query --word light rime " ""
    check "tindral-query rime ace " ""
    # The keys come from the database that the line names, however it is quoted, or else
    # from the one the program would read here.
    check "tindral-query --data 'my words' rime ac" "$(keys rime ac --data "my words")"
    check "tindral-query --data=my\\ words suffix c" "$(keys suffix c --data "my words")"
    check "tindral-query --format json assonance a" "$(keys assonance a)"
    check "tindral-query --data \"\$HOME/none\" rime a" ""
    # The zero key, an empty field in the keys' table, is offered as it is typed.
    check "tindral-query --data 'my words' suffix 0" "0"
    [[ $(keys rime a --data "my words") != "$(keys rime a)" ]] || {
        echo "FAIL: the two databases have the same keys, the cases above show nothing"
        ((failures++))
    }
    ;;
pakpeek)
    check "pakpeek --f" "--format"
    check "pakpeek --format " "json|jsonl|tsv"
    check "pakpeek --format=t" "tsv"
    check "pakpeek -" "--|--archive-budget|--archives|--format|--help|--identify|--jobs|--recursive|--summary|--version|-j|-r"
    check "pakpeek -j " "1|16|2|4|8"
    check "pakpeek --jobs 4 G" "GAME.EXE"
    check "pakpeek --archive-budget 2" "256"
    check "pakpeek --archive-budget 64 G" "GAME.EXE"
    check "pakpeek @l" "@list.txt"
    check "pakpeek G" "GAME.EXE"
    check "pakpeek -r my" "my words"
    check "pakpeek --format json -r G" "GAME.EXE"
    check "pakpeek GAME.EXE --f" ""
    check "pakpeek -- -" ""
    ;;
*)
    echo "no cases for $program"
    exit 1
    ;;
esac

# Every long option that the program's --help lists (printed from its table of options) is
# offered where an option may stand.
all_offered="|$(offered "$program --" | paste -sd '|')|"
for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u); do
    if [[ $all_offered != *"|$option|"* ]]; then
        printf 'FAIL: "%s --" does not offer %s, which --help lists\n' "$program" "$option"
        ((failures++))
    fi
done
exit $((failures > 0))
