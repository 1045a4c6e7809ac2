#!/usr/bin/env bash
# Builds the program and runs every test, then builds it again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test there,
# then runs the editing model's fuzzer briefly (clang, libFuzzer), then builds
# the Windows programs and runs their tests under Wine.
# Tests that need a screen start their own X server, so no display is needed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
for preset in default sanitizers fuzz; do
    echo "== $preset build =="
    "$here/scripts/build.sh" "$preset"
    ctest --preset "$preset" --parallel "$(nproc)"
done
echo "== Windows build =="
"$here/scripts/test-windows.sh"
