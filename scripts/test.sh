#!/usr/bin/env bash
# Builds the program and runs every test. Tests that need a screen start their
# own X server, so no display is needed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/build.sh"
ctest --test-dir "$here/build" --output-on-failure --no-tests=error --parallel "$(nproc)"
