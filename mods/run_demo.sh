#!/bin/sh
# Lays out the demo mod in a run folder and starts the server there (make
# run). Every run refreshes the copy in <run folder>/mods/demo/ from the
# repository's mods/demo/ (its init.con and content/; a file removed from
# the repository goes from the copy too), but for its settings/: the run
# folder's settings stay, and only settings files it lacks are copied. The
# logs and the process id file stay too, and so do the demo level's
# path-finding maps, which mods/demo_maps.py builds again when the level,
# its objects or the map program changed. The content is packed into the
# copy's archives/ before every start.
#
# Nothing of the folder is touched while a server runs in it: the script
# takes the server's own lock on its process id file first, and lets it go
# just before the server starts, which takes it again.
#
# With --prepare first, the folder is laid out, its maps and archives
# brought up to date, and no server is started (make run-folder): a server
# run by a service manager from that folder then starts on what was
# prepared.
#
#   run_demo.sh [--prepare] <gamehost> <demo_path_maps> <run folder> [server arguments...]
set -eu

prepare_only=
if [ "${1:-}" = --prepare ]; then
    prepare_only=1
    shift
fi
if [ $# -lt 3 ]; then
    echo "usage: run_demo.sh [--prepare] <gamehost> <demo_path_maps> <run folder> [server arguments...]" >&2
    exit 2
fi
gamehost=$1
maps_program=$2
run=$3
shift 3
case $gamehost in /*) ;; *) gamehost=$PWD/$gamehost ;; esac
repo=$(cd "$(dirname "$0")/.." && pwd)
mod=$run/mods/demo
pid_file=$mod/qztarvish.pid
maps=$mod/content/QzTarvish/Levels/training_grounds/Pathfinding

# What this run must replace lies in folders it must write: one it cannot
# (made by root's run before, say) is named with its owner rather than
# left to fail half way with "Permission denied".
blocked=$(find "$run/mods" "$run/pathfinding.kept" \( -type d ! -writable -o -path "$pid_file" ! -writable \) \
    -print -quit 2>/dev/null || true)
if [ -n "$blocked" ]; then
    echo "run_demo.sh: $blocked belongs to $(stat -c %U "$blocked"), and $(id -un) cannot write it (a make run or" \
        "make run-folder run as root leaves such files); give the folder back to its user" \
        "(sudo chown -R $(id -un): $run) or run this as that user; nothing was changed" >&2
    exit 1
fi
mkdir -p "$mod/settings"
# Run by root in a folder of another user (the service's): what this run
# makes is given to the folder's owner, whose own next run must replace it.
owner=
if [ "$(id -u)" = 0 ]; then
    owner=$(stat -c %u:%g "$run")
    case $owner in 0:*) owner= ;; esac
fi
give_back() {
    [ -z "$owner" ] || chown -R -h --from=0 "$owner" "$run/mods" "$run/pathfinding.kept" 2>/dev/null || true
}
# The server refuses such a pid file; the lock must not follow a link either.
if [ -L "$pid_file" ] || { [ -e "$pid_file" ] && [ ! -f "$pid_file" ]; }; then
    echo "run_demo.sh: $pid_file is not a regular file" >&2
    exit 1
fi
created=
[ -e "$pid_file" ] || created=1
# Opened without emptying it: a running server's id stays readable.
exec 9<>"$pid_file"
if ! flock -n 9; then
    first=$(head -n 1 "$pid_file" 2>/dev/null || true)
    case $first in
    '' | *[!0-9-]*) who="another server" ;;
    *) who="another server (process $first)" ;;
    esac
    echo "run_demo.sh: $who runs in $run: $pid_file is locked; nothing was changed" >&2
    exit 1
fi
# A start that fails here leaves no empty pid file of its own behind.
trap '[ -z "$created" ] || rm -f "$pid_file"; give_back' EXIT

rm -rf "$run/pathfinding.kept"
if [ -d "$maps" ]; then mv "$maps" "$run/pathfinding.kept"; fi
find "$mod" -mindepth 1 -maxdepth 1 ! -name settings ! -name logs ! -name qztarvish.pid -exec rm -rf {} +
cp -rn "$repo/mods/demo/settings/." "$mod/settings/"
find "$repo/mods/demo" -mindepth 1 -maxdepth 1 ! -name settings -exec cp -r {} "$mod/" \;
if [ -d "$run/pathfinding.kept" ]; then mv "$run/pathfinding.kept" "$maps"; fi
python3 "$repo/mods/demo_maps.py" "$maps_program" "$mod"
python3 "$repo/mods/make_archives.py" "$run/mods" "$run/mods"

give_back
if [ -n "$prepare_only" ]; then
    echo "Prepared $run; the server starts there with: $gamehost +overlayPath mods/demo/"
    exit 0
fi
echo "Starting gamehost in $run on the demo mod; press Ctrl-C to stop."
trap - EXIT
# The server takes the lock itself, on a descriptor of its own: a lock still
# held here would make it refuse to start.
exec 9>&-
cd "$run"
exec "$gamehost" +overlayPath mods/demo/ "$@"
