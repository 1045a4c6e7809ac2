#!/usr/bin/env bash
# The count built for Windows, run under Wine, against the same program built
# for Linux, on every line of Unicode's test files, and CR LF counting two.
#
#   count-agrees.sh RUN LINUX_COUNT WINDOWS_COUNT FILE...
#
# RUN is the command, in one word list, that runs a Windows program: wine-run.sh,
# its display helper and wine.
set -euo pipefail
read -r -a run <<<"$1"
linux=$2
windows=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '000D 000A\n0061 000D 000A 0062\n000A 000D\n' >"$work/crlf.txt"
# What wine passes on as the program's own exit status.
status=0
"${run[@]}" "$windows" "$work/missing.txt" 2>/dev/null || status=$?
if [ "$status" -ne 3 ]; then
    echo "FAIL: a missing file should end the Windows program with status 3, got $status"
    exit 1
fi
failed=0
for file in "$work/crlf.txt" "$@"; do
    "$linux" "$file" >"$work/linux.txt"
    "${run[@]}" "$windows" "$file" | tr -d '\r' >"$work/windows.txt"
    if [ ! -s "$work/linux.txt" ] || ! cmp -s "$work/linux.txt" "$work/windows.txt"; then
        echo "FAIL: $file: the counts differ"
        diff "$work/linux.txt" "$work/windows.txt" | head -20
        failed=1
    else
        echo "$file: $(wc -l <"$work/linux.txt") lines agree"
    fi
done
if ! cmp -s <(printf '1 2\n2 4\n3 2\n') <("${run[@]}" "$windows" "$work/crlf.txt" | tr -d '\r'); then
    echo "FAIL: CR LF should count two on Windows too"
    failed=1
fi
exit $failed
