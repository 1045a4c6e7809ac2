#!/usr/bin/env bash
# Builds the Windows program for 32-bit and 64-bit Windows with Debian's
# mingw-w64 compilers, each with its .zip and its installer:
#   build-windows/dlina-stroki-VERSION-win32.zip and -win32-setup.exe (and win64),
# the trees in build-windows/i686/ and build-windows/x86_64/. ICU for Windows is
# built the first time and kept (windows/build-icu.sh).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
for triple in i686-w64-mingw32 x86_64-w64-mingw32; do
    tree=$here/build-windows/${triple%%-*}
    cmake -S "$here" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$here/windows/toolchains/$triple.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DWINDOWS_DELIVERY_DIR="$here/build-windows" >/dev/null
    cmake --build "$tree" --parallel "$(nproc)"
done
