#!/usr/bin/env bash
# make clean: removes the build folders, but never a run folder inside them.
# A run folder is the one make was given (RUN_DIR) and every folder that
# holds what a server of the mod set and wrote: a settings/ or logs/ folder
# or a process id file, in <run folder>/mods/<mod>/ as make run lays it out
# (a mod folder laid out otherwise is kept itself). So a stopped server's
# settings (the console's passwords, the join password, the map and ban
# lists) and logs stay whatever RUN_DIR says, and a running server keeps
# its folder and runs on. The rest of a build folder that holds one goes
# around it.
#
#   clean_builds.sh <checkout> <run folder> <build folder>...
#
# Every path absolute, as make's abspath gives them.
set -u

top=$1
run=$2
shift 2

found=$(mktemp) || exit 1
trap 'rm -f "$found"' EXIT

keep=("$run")
for folder; do
    [ -d "$folder" ] || continue
    # -H: a build folder that is a link is looked through; links inside
    # are not followed, and removing one removes the link alone.
    if ! find -H "$folder" -mindepth 1 \( -type d \( -name settings -o -name logs \) -prune \
            -o -type f -name qztarvish.pid \) -print0 >"$found"; then
        echo "make clean: cannot look through $folder for run folders; nothing was removed" >&2
        exit 1
    fi
    while IFS= read -r -d '' marker; do
        mod=${marker%/*}
        parent=${mod%/*}
        if [ "${parent##*/}" = mods ]; then
            kept=${parent%/*}
        else
            kept=$mod
        fi
        case $kept/ in
        "$folder"/?*) ;;
        *) kept=$folder ;;
        esac
        keep+=("$kept")
    done <"$found"
done

# How a path stands to the folders kept: "kept" (one of them or inside
# one), "above" (one lies below it) or "other".
standing() {
    local k answer=other
    for k in "${keep[@]}"; do
        case $1/ in "$k"/*) echo kept; return ;; esac
        case $k in "$1"/*) answer=above ;; esac
    done
    echo "$answer"
}

status=0

# Removes everything in the folder $1 but the folders kept and the way to
# them.
clear_around() {
    local entry
    while IFS= read -r -d '' entry; do
        case $(standing "$entry") in
        kept) ;;
        above) if [ -d "$entry" ] && [ ! -L "$entry" ]; then clear_around "$entry"; fi ;;
        *) rm -rf -- "$entry" || status=1 ;;
        esac
    done < <(find -H "$1" -mindepth 1 -maxdepth 1 -print0)
}

# The name a message gives a folder: below the checkout, from there.
name() {
    case $1 in "$top"/?*) echo "${1#"$top"/}" ;; *) echo "$1" ;; esac
}

said=()
for folder; do
    [ -e "$folder" ] || [ -L "$folder" ] || continue
    case $(standing "$folder") in
    kept)
        if [ "$folder" != "$run" ]; then
            echo "make clean: kept $(name "$folder"), which is or lies in a run folder"
            continue
        fi ;;
    above) if [ -d "$folder" ]; then clear_around "$folder"; fi ;;
    *) rm -rf -- "$folder" || status=1; continue ;;
    esac
    # Each run folder kept here once, an outermost one.
    for k in "${keep[@]}"; do
        case $k/ in "$folder"/*) ;; *) continue ;; esac
        [ -e "$k" ] || [ -L "$k" ] || continue
        outer=1
        for other in "${keep[@]}"; do
            case $k in "$other"/?*) outer= ;; esac
        done
        for other in "${said[@]}"; do
            [ "$k" != "$other" ] || outer=
        done
        [ -n "$outer" ] || continue
        said+=("$k")
        echo "make clean: kept the run folder $(name "$k")"
    done
done
exit $status
