#!/usr/bin/env bash
# Builds the Debian source and binary packages (and the debug symbols package,
# .buildinfo and .changes) from this tree as it is now, with dpkg-buildpackage.
#
#   scripts/package.sh [OUT]      OUT: build/package unless named
#
# The files git tracks or would track are copied to OUT/src and built there,
# so the tree's own build folders stay out. Prints the paths of what it made.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$here/build/package}")
"$here/scripts/setup.sh"
rm -rf "$out"
mkdir -p "$out/src"
git -C "$here" ls-files -z --cached --others --exclude-standard |
    (cd "$here" && xargs -0 sh -c 'for f; do [ -f "$f" ] && printf "%s\0" "$f"; done' files) |
    tar -C "$here" --null -T - -cf - | tar -C "$out/src" -xf -
# The source package holds the tree's modes: the same whatever the builder's
# umask or the checkout's, so that one version gives one source tarball.
umask 022
find "$out/src" -type d -exec chmod 755 {} + -o -type f -perm /111 -exec chmod 755 {} + \
    -o -type f -exec chmod 644 {} +
(cd "$out/src" && DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage --no-sign -sa >"$out/build.log" 2>&1) ||
    { tail -40 "$out/build.log" >&2; echo "package: dpkg-buildpackage failed; $out/build.log has it all" >&2; exit 1; }
find "$out" -maxdepth 1 -type f ! -name build.log | sort
