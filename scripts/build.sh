#!/usr/bin/env bash
# Installs what is missing, then configures and builds a preset of
# CMakePresets.json: "default" into build/ unless another is named.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-default}
"$here/scripts/setup.sh"
cd "$here"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"
