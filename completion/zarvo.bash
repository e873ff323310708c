# Bash completion for zarvo and zarvoize: their options, and the names of
# the files they take (MML sources; MIDI files for zarvo's output).
# Installed as completions/zarvo and completions/zarvoize, or sourced.

# Appends to COMPREPLY the directories and the files with one of the given
# extensions (any letter case, as the programs match names) that begin
# with $1.
_zarvo_names() {
    local cur=$1 f lower ext
    shift
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    for f in $(compgen -d -- "$cur"); do
        COMPREPLY+=("$f")
    done
    for f in $(compgen -f -- "$cur"); do
        [[ -d $f ]] && continue
        lower=${f,,}
        for ext in "$@"; do
            if [[ $lower == *."$ext" ]]; then
                COMPREPLY+=("$f")
                break
            fi
        done
    done
}

# True when a word before the cursor is an option rather than a file name:
# it starts with '-', or with '/' and names no entry of the root directory.
_zarvo_is_option() {
    local word=$1 first
    [[ $word == -* ]] && return 0
    [[ $word == /* ]] || return 1
    first=${word#/}
    first=/${first%%/*}
    [[ $first != / && -e $first ]] && return 1
    [[ $word == /*/* ]] && return 1
    return 0
}

# Sets _zarvo_long to the long options of a program: the words starting
# with "--" in its --help, so that an option added to the program is offered
# without this file learning it; --help and --version when the program cannot
# be asked. A word written as --name=VALUE is offered as --name=.
_zarvo_long_options() {
    local program=$1 word help
    local -a words=()
    local -A seen=()
    _zarvo_long=()
    if command -v -- "$program" >/dev/null 2>&1; then
        help=$("$program" --help 2>/dev/null </dev/null)
        read -r -d '' -a words <<<"$help"
        for word in "${words[@]}"; do
            [[ $word =~ ^(--[A-Za-z][A-Za-z0-9-]*=?) ]] || continue
            word=${BASH_REMATCH[1]}
            [[ -n ${seen[$word]} ]] && continue
            seen[$word]=1
            _zarvo_long+=("$word")
        done
    fi
    ((${#_zarvo_long[@]})) || _zarvo_long=(--help --version)
}

# Appends to COMPREPLY the long options of program $1 that begin with $2;
# one that takes its value after "=" gets no space after it.
_zarvo_offer_long() {
    local word
    _zarvo_long_options "$1"
    for word in "${_zarvo_long[@]}"; do
        [[ $word == "$2"* ]] && COMPREPLY+=("$word")
    done
    if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *= ]]; then
        compopt -o nospace 2>/dev/null
    fi
}

# Counts the file names before the cursor; after a lone "--" every word is one.
_zarvo_names_before() {
    local i count=0 ended=
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ -z $ended && ${COMP_WORDS[i]} == -- ]]; then
            ended=1
        elif [[ -n $ended ]] || ! _zarvo_is_option "${COMP_WORDS[i]}"; then
            count=$((count + 1))
        fi
    done
    echo "$count"
}

_zarvo() {
    local cur=${COMP_WORDS[COMP_CWORD]} word option
    COMPREPLY=()
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && break
    done
    if ((i == COMP_CWORD)) && [[ $cur == [-/]* ]]; then
        # Options take their numbers or directories right after the letters.
        local -a options=(D F0 F1 S SN TP TT TC TM XE XV P Y Y1 Y2 Y3 W EP IE RM RS RX
                          I E EW MARK)
        local sign=${cur:0:1}
        # The programs read option letters in either case.
        for option in "${options[@]}"; do
            word=$sign$option
            [[ ${word,,} == "${cur,,}"* ]] && COMPREPLY+=("$word")
        done
        if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]:1} == @(D|S|TP|TT|TC|W) ]]; then
            compopt -o nospace 2>/dev/null
        fi
        if [[ $sign == - ]]; then
            _zarvo_offer_long "$1" "$cur"
            [[ -- == "$cur"* ]] && COMPREPLY+=(--)
        fi
        # A word that starts with '/' may also be an absolute name.
        if [[ $sign == / ]]; then
            if (($(_zarvo_names_before) == 0)); then
                _zarvo_names "$cur" mml
            else
                _zarvo_names "$cur" mid std mff
            fi
        fi
        return 0
    fi
    if (($(_zarvo_names_before) == 0)); then
        _zarvo_names "$cur" mml
    else
        _zarvo_names "$cur" mid std mff
    fi
    return 0
}

_zarvoize() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if [[ $cur == -* ]]; then
        _zarvo_offer_long "$1" "$cur"
        return 0
    fi
    # Both the Tev source and the converted destination are MML files.
    _zarvo_names "$cur" mml
    return 0
}

complete -F _zarvo zarvo
complete -F _zarvoize zarvoize
