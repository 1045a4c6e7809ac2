#!/usr/bin/env bash
# Builds the program and takes the README's pictures of its three windows on a
# real X server (Xvfb with openbox), into docs/screenshots/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/build.sh" >/dev/null
"$here/build/tools/take_screenshots" "$here/build/dlina-stroki" "$here/docs/screenshots"
ls "$here"/docs/screenshots/*.png
