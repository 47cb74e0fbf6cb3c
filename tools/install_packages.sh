#!/bin/sh
# make deps: installs those of the Debian packages given that are missing.
# Another install may hold the package manager's locks (a second make on a
# fresh machine, the system's own upgrades): each apt-get waits for them,
# up to <wait> seconds in all, before it gives up.
#
#   install_packages.sh <wait seconds> <package>...
#
# $SUDO runs apt-get (empty for root).
set -u

wait_for=$1
shift
case $wait_for in
'' | *[!0-9]*)
    echo "make deps: APT_LOCK_WAIT=$wait_for is not a number of seconds" >&2
    exit 2
    ;;
esac

missing() {
    list=""
    for p; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || list="$list $p"
    done
    echo "$list"
}

wanted=$(missing "$@")
[ -n "$wanted" ] || exit 0
echo "Installing:$wanted"

said=$(mktemp) || exit 1
trap 'rm -f "$said"' EXIT
deadline=$(($(date +%s) + wait_for))

# apt-get with these arguments, started again while it fails on a lock
# another process holds, until the deadline. Once told, an install waits on
# the dpkg locks itself (DPkg::Lock::Timeout); the lists lock of an update
# and the download folder's lock are waited on here.
apt_get() {
    told=
    left=0
    while :; do
        ${SUDO:-} env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$said"
        status=$?
        if [ $status = 0 ]; then
            cat "$said" >&2
            return 0
        fi
        if ! grep -q "Could not get lock" "$said" || [ "$(date +%s)" -ge "$deadline" ]; then
            cat "$said" >&2
            if grep -q "Could not get lock" "$said"; then
                echo "make deps: the package manager stayed locked for ${wait_for} s (APT_LOCK_WAIT): another install runs" >&2
            fi
            return $status
        fi
        left=$((deadline - $(date +%s)))
        if [ -z "$told" ]; then
            echo "make deps: waiting up to ${left} s for the package manager's lock:" \
                "$(grep -m 1 "Could not get lock" "$said" | sed 's/^E: //')" >&2
            told=1
        else
            sleep 2
        fi
    done
}

apt_get update -qq || exit 1
# What the other install brought need not come again.
wanted=$(missing $wanted)
[ -n "$wanted" ] || exit 0
# Unquoted: one word a package.
apt_get install -y -qq --no-install-recommends $wanted
