#!/usr/bin/env bash
# make clean: removes the build folders, but never a run folder inside them.
# A run folder is the one make was given (RUN_DIR), kept even while it holds
# nothing yet, and every folder that holds what a server of the mod set and
# wrote (a settings/ or logs/ folder or a process id file): as
# mods/run_demo.sh lays one out, <run folder>/mods/<mod>/, the run folder,
# or else (a server given a settings path of its own, or a folder made by
# hand) the folder holding them. So a stopped server's settings (the
# console's passwords, the join password, the map and ban lists) and logs
# stay whatever RUN_DIR says. A running server keeps its folder wherever it
# lies, and runs on.
#
# Not a run folder: what lies in a folder CMake builds or runs tests in (one
# holding CMakeFiles/, CTestTestfile.cmake or CMakeCache.txt) below the
# build folder, where a test may have left settings of its own, however
# deep, nor a build folder itself. A RUN_DIR that is a build folder (or
# holds one), or a run laid out in a build folder itself, keeps only what a
# run lays out there (its mods/, or its settings/, logs/ and process id
# file); the rest of the build folder goes, as it would without it.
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

# A folder CMake made: a build folder or one of its test folders.
made_by_cmake() {
    [ -e "$1/CMakeFiles" ] || [ -e "$1/CTestTestfile.cmake" ] || [ -e "$1/CMakeCache.txt" ]
}

# Whether the folder $1 lies in one CMake made below the build folder $2
# (or is one): a test's scratch, not a run.
in_cmake_folder() {
    local at=$1
    while case $at in "$2"/?*) ;; *) false ;; esac; do
        made_by_cmake "$at" && return 0
        at=${at%/*}
    done
    return 1
}

# Whether a process id file is locked: its server runs.
server_runs() {
    [ -f "$1" ] && [ ! -L "$1" ] && ! flock -n -s "$1" true 2>/dev/null
}

keep=()
# What is kept in place of a build folder that is a run folder too or
# holds a run itself: its mods/, or a settings path's settings/, logs/ and
# process id file.
contents=()
for folder; do
    case $folder/ in "$run"/*) contents+=("$run/mods") ;; esac
done
if [ ${#contents[@]} -gt 0 ]; then
    keep+=("$run/mods")
    contents=("$run/mods")
else
    keep+=("$run")
fi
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
        case $marker in
        "$folder"/mods/*/*/*) kept= ;;
        "$folder"/mods/*/*) kept=$folder/mods ;;
        "$folder"/*/*) kept= ;;
        *) kept=$marker ;;
        esac
        if [ -z "$kept" ]; then
            kept=$mod
            [ "${parent##*/}" != mods ] || kept=${parent%/*}
            if [ "${marker##*/}" != qztarvish.pid ] || ! server_runs "$marker"; then
                in_cmake_folder "$kept" "$folder" && continue
            fi
        else
            # Laid out in the build folder itself.
            contents+=("$kept")
        fi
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
        what="the run folder $(name "$k")"
        for other in "${contents[@]}"; do
            [ "$k" != "$other" ] || what="$(name "$k"), what a run laid out in $(name "${k%/*}"), a build folder: the rest of it went"
        done
        echo "make clean: kept $what"
    done
done
exit $status
