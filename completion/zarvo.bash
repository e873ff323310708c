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

# Reads the long options of a program from the words starting with "--" in
# its --help, so that an option added to the program is offered without this
# file learning it (--help and --version when the program cannot be asked):
#   _zarvo_long    the words to offer; --name=VALUE is offered as --name=
#   _zarvo_values  for such a name, the lower-case values the help shows
#                  (--events=raw, --events=json), separated by spaces
#   _zarvo_takes   for an option the help shows with an upper-case word after
#                  it (--roll FILE.svg), the extension of that file name, or
#                  "*" for any name; the word after it is that file
_zarvo_long_options() {
    local program=$1 word help name value after i
    local -a words=()
    local -A seen=()
    _zarvo_long=()
    declare -gA _zarvo_values=() _zarvo_takes=()
    if command -v -- "$program" >/dev/null 2>&1; then
        help=$("$program" --help 2>/dev/null </dev/null)
        read -r -d '' -a words <<<"$help"
        for ((i = 0; i < ${#words[@]}; i++)); do
            word=${words[i]}
            [[ $word =~ ^(--[A-Za-z][A-Za-z0-9-]*)(=([A-Za-z0-9]*))?[,.\;:\)]*$ ]] || continue
            name=${BASH_REMATCH[1]}
            if [[ -n ${BASH_REMATCH[2]} ]]; then
                value=${BASH_REMATCH[3]}
                if [[ $value =~ ^[a-z0-9]+$ && " ${_zarvo_values[$name]:-} " != *" $value "* ]]; then
                    _zarvo_values[$name]+="${_zarvo_values[$name]:+ }$value"
                fi
                name+="="
            else
                after=${words[i + 1]:-}
                if [[ $after =~ ^[A-Z][A-Z_]*(\.([a-z0-9]+))?$ ]]; then
                    _zarvo_takes[$name]=${BASH_REMATCH[2]:-*}
                fi
            fi
            [[ -n ${seen[$name]} ]] && continue
            seen[$name]=1
            _zarvo_long+=("$name")
        done
    fi
    ((${#_zarvo_long[@]})) || _zarvo_long=(--help --version)
}

# Appends to COMPREPLY the long options that begin with $1; one that takes
# its value after "=" gets no space after it.
_zarvo_offer_long() {
    local word
    for word in "${_zarvo_long[@]}"; do
        [[ $word == "$1"* ]] && COMPREPLY+=("$word")
    done
    if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *= ]]; then
        compopt -o nospace 2>/dev/null
    fi
}

# Completes the value of a --name=value option, which bash splits at the "="
# (--name, =, value) unless "=" has been taken out of COMP_WORDBREAKS (then
# the word is --name=value). True when the cursor is at such a value.
_zarvo_offer_value() {
    local cword=$COMP_CWORD name cur value
    cur=${COMP_WORDS[cword]}
    if [[ $cur == = ]]; then
        name=${COMP_WORDS[cword - 1]}
        cur=
    elif ((cword >= 2)) && [[ ${COMP_WORDS[cword - 1]} == = ]]; then
        name=${COMP_WORDS[cword - 2]}
    elif [[ $cur == --*=* ]]; then
        name=${cur%%=*}
        for value in ${_zarvo_values[$name]:-}; do
            [[ $name=$value == "$cur"* ]] && COMPREPLY+=("$name=$value")
        done
        return 0
    else
        return 1
    fi
    [[ $name == --* ]] || return 1
    for value in ${_zarvo_values[$name]:-}; do
        [[ $value == "$cur"* ]] && COMPREPLY+=("$value")
    done
    return 0
}

# The extension of the file that option $1 takes ("*" for any), if it takes
# one.
_zarvo_file_of() {
    [[ -n $1 ]] && echo "${_zarvo_takes[$1]:-}"
}

# Counts the file names before the cursor: options, the values of
# --name=value and the file after an option that takes one do not count;
# after a lone "--" every word does.
_zarvo_names_before() {
    local i count=0 ended= word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $ended ]]; then
            count=$((count + 1))
        elif [[ $word == -- ]]; then
            ended=1
        elif [[ $word == = || ${COMP_WORDS[i - 1]} == = ]]; then
            continue
        elif [[ -n $(_zarvo_file_of "${COMP_WORDS[i - 1]}") ]]; then
            continue
        elif ! _zarvo_is_option "$word"; then
            count=$((count + 1))
        fi
    done
    echo "$count"
}

# The file names at the cursor: the source first, then the output.
_zarvo_offer_names() {
    if (($(_zarvo_names_before) == 0)); then
        _zarvo_names "$1" mml
    else
        _zarvo_names "$1" mid midi std mff
    fi
}

_zarvo() {
    local cur=${COMP_WORDS[COMP_CWORD]} word option takes i
    COMPREPLY=()
    _zarvo_long_options "$1"
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && break
    done
    local optionsEnded=$((i < COMP_CWORD))
    if ((!optionsEnded)); then
        _zarvo_offer_value && return 0
        # The file an option takes, such as --roll FILE.svg.
        takes=$(_zarvo_file_of "${COMP_WORDS[COMP_CWORD - 1]}")
        if [[ -n $takes ]]; then
            if [[ $takes == '*' ]]; then
                compopt -o filenames 2>/dev/null
                local IFS=$'\n'
                COMPREPLY=($(compgen -f -- "$cur"))
            else
                _zarvo_names "$cur" "$takes"
            fi
            return 0
        fi
    fi
    if ((!optionsEnded)) && [[ $cur == [-/]* ]]; then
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
            _zarvo_offer_long "$cur"
            [[ -- == "$cur"* ]] && COMPREPLY+=(--)
        fi
        # A word that starts with '/' may also be an absolute name.
        if [[ $sign == / ]]; then
            _zarvo_offer_names "$cur"
        fi
        return 0
    fi
    _zarvo_offer_names "$cur"
    return 0
}

_zarvoize() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if [[ $cur == -* ]]; then
        _zarvo_long_options "$1"
        _zarvo_offer_long "$cur"
        return 0
    fi
    # Both the Tev source and the converted destination are MML files.
    _zarvo_names "$cur" mml
    return 0
}

complete -F _zarvo zarvo
complete -F _zarvoize zarvoize
