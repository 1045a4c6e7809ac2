#!/usr/bin/env bash
# Prints the Wine prefix the Windows tests run in, made once (wineboot takes
# about 20 s and 1.3 GB) and kept in the Windows cache, keyed by Wine's version.
# It is 64-bit, so that it runs both the 32-bit and the 64-bit program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$("$here/cache-dir.sh")/wine-$(dpkg-query -W -f='${Version}' wine)
exec 7>"$prefix.lock"
flock 7
if [ ! -f "$prefix/.made" ]; then
    echo "wine-prefix: making $prefix" >&2
    rm -rf "$prefix"
    # No Mono or Gecko: the program needs neither, and nothing may be downloaded.
    env -u DISPLAY WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
        wineboot -i >&2
    WINEPREFIX="$prefix" wineserver -w
    touch "$prefix/.made"
fi
echo "$prefix"
