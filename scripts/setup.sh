#!/usr/bin/env bash
# Installs the Debian packages listed in debian-packages.txt that are not installed yet.
# Does nothing when all of them are there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/debian-packages.txt" | grep -v '^$')
# One query for all of them keeps a build that needs nothing quick.
# A package of another architecture is listed with it (wine32:i386).
installed=" $(dpkg-query -W -f='${db:Status-Status}:${Package} ${db:Status-Status}:${binary:Package} ' \
                "${wanted[@]}" 2>/dev/null || true) "
missing=()
for pkg in "${wanted[@]}"; do
    [[ $installed == *" installed:$pkg "* ]] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
for pkg in "${missing[@]}"; do
    arch=${pkg#*:}
    if [ "$arch" != "$pkg" ] && [ "$arch" != "$(dpkg --print-architecture)" ] \
        && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        "${sudo[@]}" dpkg --add-architecture "$arch"
    fi
done
# Another package manager (a desktop's automatic updates) may hold apt's or
# dpkg's lock for a while: wait for it, up to 10 minutes, and say so once.
apt_get() {
    local errors waited=0
    errors=$(mktemp)
    until "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors"; do
        if ! grep -q 'Could not get lock\|Unable to lock\|Unable to acquire' "$errors" || [ $waited -ge 600 ]; then
            cat "$errors" >&2
            rm -f "$errors"
            return 1
        fi
        [ $waited -gt 0 ] || echo "setup: another package manager holds the lock; waiting for it, up to 10 minutes"
        sleep 5
        waited=$((waited + 5))
    done
    cat "$errors" >&2
    rm -f "$errors"
}
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
