#!/usr/bin/env bash
# Runs the README's test command on a fresh minimal Debian system of another release.
#
#   scripts/test-on-debian.sh [RELEASE [COMMAND...]]     RELEASE: trixie (default) or bookworm
#   scripts/test-on-debian.sh RELEASE --autopkgtest
#
# The system is made with mmdebstrap from Debian's own packages, and a clean
# clone of the last commit runs ./scripts/test.sh (or COMMAND) there as root,
# with no display and no standard input, as CI runs it. Each run starts from
# the bare system again; only the bare system's archive, the downloaded
# packages and what the Windows build keeps are kept between runs, under
# /var/cache/dlina-stroki. Needs root (or sudo) for mmdebstrap, chroot and the
# mounts. With --autopkgtest, it builds the Debian package there and runs its
# autopkgtest against it in a second bare system.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
release=${1:-trixie}
shift || true
[ $# -gt 0 ] || set -- ./scripts/test.sh
case $release in
    bookworm | trixie) ;;
    *) echo "test-on-debian: no such release here: $release (bookworm or trixie)" >&2; exit 2 ;;
esac
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$release" "$@"
fi

"$here/scripts/setup.sh" # mmdebstrap among the packages

cache=${DLINA_DEBIAN_CACHE:-/var/cache/dlina-stroki}
base=$cache/$release-base.tar
archives=$cache/$release-archives
mkdir -p "$cache" "$archives"
# One run of a release at a time: they share its downloaded packages.
exec 9>"$cache/$release.lock"
flock 9
# The bare system is made again once a week, so that it carries the release's updates.
if [ ! -s "$base" ] || [ -n "$(find "$base" -mtime +6)" ]; then
    echo "== making a minimal Debian $release system =="
    mmdebstrap --quiet --variant=apt --format=tar --include=git "$release" "$base.new"
    mv "$base.new" "$base"
fi

systems=()
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
    for system in "${systems[@]}"; do
        rm -rf --one-file-system "$system"
    done
}
trap cleanup EXIT
mount_in() { # kind target [source]
    mkdir -p "$root/$2"
    case $1 in
        proc) mount -t proc proc "$root/$2" ;;
        sysfs) mount -t sysfs sysfs "$root/$2" ;;
        tmpfs) mount -t tmpfs tmpfs "$root/$2" ;;
        bind) mount --rbind "$3" "$root/$2" && mount --make-rslave "$root/$2" ;;
    esac
    mounted+=("$root/$2")
}
# A bare system of the release, fresh from its archive, in $root.
new_system() {
    root=$(mktemp -d /var/tmp/dlina-stroki-$release.XXXXXX)
    systems+=("$root")
    tar -xf "$base" -C "$root"
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    mount_in proc proc
    mount_in sysfs sys
    mount_in bind dev /dev
    mount_in tmpfs tmp
    mount_in bind var/cache/apt/archives "$archives"
    # What the Windows build keeps (ICU built for Windows, the Wine prefix), keyed by
    # the versions it was made with, so each release finds its own.
    mkdir -p "$cache/windows"
    mount_in bind var/cache/dlina-stroki/windows "$cache/windows"
}
in_system() { # command...: as root in $root, in the project, with no display and no standard input
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 CI=true bash -c 'cd /root/project && exec "$@" </dev/null' test-on-debian "$@"
}

new_system
git clone --quiet "$here" "$root/root/project"

if [ "$1" = --autopkgtest ]; then
    # The package built on the release, then its autopkgtest (debian/tests)
    # run by autopkgtest against it in a second bare system, where apt
    # installs it with its dependencies and the test's, as Debian's CI does.
    echo "== Debian $release: the package, then its autopkgtest in a bare system =="
    packages=$(mktemp -d /var/tmp/dlina-stroki-$release-packages.XXXXXX)
    systems+=("$packages")
    builder=$root
    mount_in bind root/packages "$packages"
    in_system ./scripts/package.sh /root/packages/built
    new_system
    chroot "$root" apt-get update -q >/dev/null
    autopkgtest "$packages"/built/dlina-stroki_*.deb "$builder/root/project" -- chroot "$root"
    exit
fi

echo "== Debian $release: $* =="
in_system "$@"
