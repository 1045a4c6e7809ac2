#!/usr/bin/env bash
# Builds the program and its Debian package; prints where the package is.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/build.sh" >/dev/null
cd "$here/build"
cpack -G DEB >/dev/null
ls "$here"/build/package/*.deb
