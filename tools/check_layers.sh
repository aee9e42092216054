#!/usr/bin/env bash
# Layer check: fails when a source file includes a header from a folder
# above its own. The layers, bottom to top, are base cpu machine host
# controls ui app; a file may include its own folder and the ones below.
# debug/ (the debugger) sits beside them on base, cpu and machine; tools/
# and libretro/ sit beside app/ and may include base, cpu, machine, debug
# and themselves, and app/ may include debug too; web/ (the web page) sits
# beside app/ on base, cpu and machine. tests/ and bench/ are free, and
# not scanned.
#
# An include is read as the compiler reads it: relative to the including
# file when that file exists, else from the top of the tree.
#
# Usage: tools/check_layers.sh [TREE]   (default: this checkout)
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root" || { echo "check_layers: no tree at $root" >&2; exit 2; }

layers=(base cpu machine host controls ui app)
side_allowed=" base cpu machine debug "
debug_allowed=" base cpu machine "
web_allowed=" base cpu machine "

rank() {
    local i
    for i in "${!layers[@]}"; do
        [[ ${layers[$i]} == "$1" ]] && { echo "$i"; return; }
    done
    echo -1
}

# Whether a file of folder $1 may include a header of folder $2.
allowed() {
    local own=$1 top=$2 r_own r_top
    [[ $own == "$top" ]] && return 0
    case $own in
        tools|libretro) [[ $side_allowed == *" $top "* ]]; return ;;
        debug) [[ $debug_allowed == *" $top "* ]]; return ;;
        web) [[ $web_allowed == *" $top "* ]]; return ;;
    esac
    [[ $own == app && $top == debug ]] && return 0
    r_own=$(rank "$own"); r_top=$(rank "$top")
    (( r_top >= 0 && r_top <= r_own ))
}

known=" ${layers[*]} debug tools libretro web tests bench "
bad=0
while IFS= read -r file; do
    own=${file%%/*}
    dir=$(dirname "$file")
    while IFS= read -r line; do
        inc=${line#*\"}; inc=${inc%%\"*}
        if [[ -e $dir/$inc ]]; then
            path=$(realpath -m --relative-to=. "$dir/$inc")
        else
            path=$(realpath -m --relative-to=. "$inc")
        fi
        top=${path%%/*}
        [[ $path == */* && $known == *" $top "* ]] || continue
        if ! allowed "$own" "$top"; then
            echo "$file: includes \"$inc\" ($own/ may not reach $top/)"
            bad=1
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(for d in "${layers[@]}" debug tools libretro web; do
             [[ -d $d ]] && find "$d" -type f \( -name '*.cpp' -o -name '*.h' \)
         done | sort)

if (( bad )); then
    echo "check_layers: upward includes found (order: ${layers[*]}; debug/ on base cpu machine; tools/, libretro/ and app/ may use debug/; web/ on base cpu machine)" >&2
    exit 1
fi
echo "check_layers: every include goes down or stays in its folder"
