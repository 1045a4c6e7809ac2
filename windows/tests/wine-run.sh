#!/usr/bin/env bash
# Runs a command that runs Windows programs under Wine ("wine PROGRAM.exe", or
# a script) in the kept prefix (windows/wine-prefix.sh), on an X server of its
# own with a window manager (the Linux build's with_x_display), one command at
# a time; every Wine process of the prefix ends with it, so that the next one
# starts on its own display.
#
#   wine-run.sh WITH_X_DISPLAY COMMAND [ARGUMENT...]     ends with the command's status
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
with_x_display=$1
shift
WINEPREFIX=$("$here/../wine-prefix.sh")
# No debugger: a program that faults ends at once, and its test fails.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
exec 6>"$WINEPREFIX.run.lock"
flock 6
"$with_x_display" sh -c 'status=0; "$@" || status=$?; wineserver -k || true; exit $status' wine-run "$@"
