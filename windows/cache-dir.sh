#!/usr/bin/env bash
# Prints (and makes) the folder where the Windows build keeps what is slow to
# make: ICU built for each target and the Wine prefix. DLINA_WINDOWS_CACHE
# names another; otherwise /var/cache/dlina-stroki/windows for root, else the
# user's cache folder.
set -euo pipefail
if [ -n "${DLINA_WINDOWS_CACHE:-}" ]; then
    cache=$DLINA_WINDOWS_CACHE
elif [ "$(id -u)" -eq 0 ]; then
    cache=/var/cache/dlina-stroki/windows
else
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/dlina-stroki/windows
fi
mkdir -p "$cache"
echo "$cache"
