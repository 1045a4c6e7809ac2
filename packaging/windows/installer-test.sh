#!/usr/bin/env bash
# The installer as a Windows user's silent install meets it, under Wine:
# installs with /S, checks the program, its texts, the Start menu entry and the
# entry among installed programs, uninstalls with /S and checks that all of
# them are gone. Run by windows/tests/wine-run.sh, which gives the prefix.
#
#   installer-test.sh SETUP.exe PROGRAM.exe BITS
set -euo pipefail
setup=$1
program=$2
bits=$3
drive=$WINEPREFIX/drive_c
failed=0
expect() { # what, then a command that must succeed
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=1; fi
}
installed_program() { find "$drive" -path '*/Program Files*/Длина строки/dlina-stroki.exe' 2>/dev/null; }
shortcut() { find "$drive" -path '*/Start Menu/Programs/Длина строки.lnk' 2>/dev/null; }
# The registry as wineserver leaves it on disk once every Wine process has ended.
uninstall_key() {
    local view='' # a 32-bit program's entry lies in the 32-bit view of a 64-bit Windows
    [ "$bits" = 64 ] || view='Wow6432Node\\'
    grep -A12 -F "[Software\\\\${view}Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\DlinaStroki]" \
        "$WINEPREFIX/system.reg"
}

wine "$setup" /S
wineserver -w
folder=$(dirname "$(installed_program)")
expect "the program is installed as built" cmp -s "$program" "$folder/dlina-stroki.exe"
expect "its texts and its uninstaller are there" \
    test -s "$folder/LICENSE.txt" -a -s "$folder/README.txt" -a -s "$folder/uninstall.exe"
if [ "$bits" = 64 ]; then
    expect "it is in the 64-bit programs' folder" test "$(basename "$(dirname "$folder")")" = "Program Files"
else
    expect "it is in the 32-bit programs' folder" test "$(basename "$(dirname "$folder")")" = "Program Files (x86)"
fi
expect "the Start menu has its entry" test -n "$(shortcut)"
expect "it is listed among installed programs with a silent uninstall" \
    grep -q '"QuietUninstallString"=".*uninstall.exe\\" /S"' <(uninstall_key)

wine "$folder/uninstall.exe" /S
wineserver -w
expect "the uninstall takes the program's folder" test ! -e "$folder"
expect "the uninstall takes the Start menu entry" test -z "$(shortcut)"
expect "the uninstall takes the entry among installed programs" test -z "$(uninstall_key)"
exit $failed
