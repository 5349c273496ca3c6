# Completion of tindral-query's options, kinds and formats for bash.
_tindral_query() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
    --keys)
        COMPREPLY=($(compgen -W "rime assonance suffix" -- "$cur"))
        return
        ;;
    --format)
        COMPREPLY=($(compgen -W "text tsv csv json" -- "$cur"))
        return
        ;;
    --data)
        COMPREPLY=($(compgen -d -- "$cur"))
        return
        ;;
    --random | --seed)
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--count --random --seed --keys --format --data --help --version" -- "$cur"))
        return
    fi
    # The kind is the first word that is neither an option nor an option's value.
    local i word words=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
        --keys | --format | --data | --random | --seed) ((i++)) ;;
        -*) ;;
        *) ((words++)) ;;
        esac
    done
    if ((words == 0)); then
        COMPREPLY=($(compgen -W "rime assonance suffix" -- "$cur"))
    fi
}
complete -F _tindral_query tindral-query
