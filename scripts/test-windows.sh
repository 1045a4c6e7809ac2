#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and runs their tests
# under Wine, each on an X server of its own. The tests compare with the Linux
# build in build/, which is built first when needed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/build.sh" default
"$here/scripts/build-windows.sh"
for tree in "$here"/build-windows/i686 "$here"/build-windows/x86_64; do
    echo "== Windows tests: $(basename "$tree") =="
    ctest --test-dir "$tree" --output-on-failure
done
