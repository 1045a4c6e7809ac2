#!/usr/bin/env bash
# The program under Wine as a user meets it: real X keys and clicks (xdotool)
# on an X display with a window manager, the length read from the label.
#
#   user-input.sh WITH_X_DISPLAY PROGRAM.exe WINDOW_TEXT.exe
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${USER_INPUT_ON_DISPLAY:-}" ]; then
    WINEPREFIX=$("$here/../wine-prefix.sh")
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" USER_INPUT_ON_DISPLAY=1
    exec 6>"$WINEPREFIX.run.lock"
    flock 6
    status=0
    "$1" "$0" "$@" || status=$?
    wineserver -k || true
    exit $status
fi
program=$2
window_text=$3
failures=0
passes=0

check() { # NAME EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        echo "FAIL $1: \"$3\", expected \"$2\""
    fi
}
# The window's picture against the Linux program's picture of it: each
# button and field where the layout puts it in both (compare_layout.py).
looks_as_on_linux() { # TITLE FORM PICTURE
    local picture result status=0
    picture=$(mktemp --suffix=.ppm)
    wine "$window_text" "$1" --picture "$(winepath -w "$picture" 2>/dev/null)" || true
    result=$(python3 "$here/compare_layout.py" "$here/../../forms/$2.ui" "$picture" \
             "$here/../../docs/screenshots/$3.png" 2>&1) || status=$?
    rm -f "$picture"
    [ "$status" -eq 0 ] && result="" || result=$(echo "$result" | grep -v ' passed, ' || true)
    check "$1 laid out as the Linux program's" "" "$result"
}
label() { wine "$window_text" "Форма 1" "Длина строки=" | tr -d '\r'; }
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && echo yes || echo no; }
# Clicks at a point of a window's client area, found by the window's title:
# the program itself tells where that area is on the screen.
click() { # TITLE X Y
    local origin
    origin=$(wine "$window_text" "$1" --client-origin | tr -d '\r')
    xdotool mousemove $((${origin% *} + $2)) $((${origin#* } + $3)) click 1
    sleep 0.7
}
# The X window of that title once it is shown; gives up after 30 s.
window_appears() { # TITLE
    local window
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.3
    done
    echo "FAIL no window \"$1\" appeared" >&2
    exit 1
}
# The label once it reads the expected text, or what it reads after 5 s.
label_when() { # EXPECTED
    local text
    for _ in $(seq 25); do
        text=$(label)
        [ "$text" = "$1" ] && break
        sleep 0.2
    done
    echo "$text"
}

wine "$program" &
program_pid=$!
main=$(window_appears 'Форма 1')
timeout 10 xdotool windowactivate --sync "$main" || true
sleep 1
check "length at start" "Длина строки=0" "$(label)"
looks_as_on_linux "Форма 1" FormGeneral main

xdotool key Tab Tab Tab # from Опции to the field
xdotool type --delay 40 'Привет, мир'
sleep 0.5
check "length of Russian typed on the keyboard" "Длина строки=11" "$(label_when "Длина строки=11")"
xdotool key BackSpace BackSpace BackSpace
check "length after three Backspaces" "Длина строки=8" "$(label_when "Длина строки=8")"

xdotool key Return Escape
sleep 0.5
check "Enter and Escape in the field open nothing" "no no" "$(visible 'Опции') $(visible 'О программе')"

click "Форма 1" 200 28 # О программе
check "About opens" "yes" "$(visible 'О программе')"
looks_as_on_linux "О программе" FormAbout about
click "Форма 1" 336 28 # Закрыть of the main window, while About is modal
check "the main window takes no click while About is open" "yes yes" "$(visible 'Форма 1') $(visible 'О программе')"
click "О программе" 200 84 # Закрыть of About
check "Закрыть hides About" "no yes" "$(visible 'О программе') $(visible 'Форма 1')"

click "Форма 1" 64 28 # Опции
check "Опции opens the Options window" "yes" "$(visible 'Опции')"
click "Опции" 60 76 # Красный
click "Опции" 288 148 # Ок
check "Ок hides the Options window" "no" "$(visible 'Опции')"

timeout 10 xdotool windowactivate --sync "$main" || true
xdotool key alt+F4
for _ in $(seq 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.2
done
kill "$program_pid" 2>/dev/null || true # still there: the check below fails
status=0
wait "$program_pid" || status=$?
check "closing the main window by its frame ends the program with status 0" "0" "$status"

# The show state the program is started with applies to its main window.
# (Wine's start /min asks for SW_SHOWMINIMIZED, not SW_SHOWMINNOACTIVE as
# Windows' does: the inside test covers that one.)
wine start /max /unix "$program"
window_appears 'Форма 1' >/dev/null
sleep 1
check "started with start /max" "maximised" "$(wine "$window_text" "Форма 1" --show-state | tr -d '\r')"
wineserver -k || true
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
