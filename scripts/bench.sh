#!/usr/bin/env bash
# Builds the program and runs every benchmark; prints one table of figures,
# floors, ratios and goals, and keeps it in README.md as the latest measured.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/build.sh" >/dev/null
export QT_QPA_PLATFORM=offscreen

# Each benchmark's rows are kept only when it succeeds; a failing one stops the
# script with its own messages, so the table never silently loses rows.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
rows=
for bench in bench_count bench_keystroke bench_x_keystroke bench_startup; do
    if ! output=$("$here/build/bench/$bench" 2>"$log"); then
        echo "$bench failed:" >&2
        cat "$log" >&2
        exit 1
    fi
    rows+=$output$'\n'
done
rows=${rows%$'\n'}

table=$( {
    echo "| figure | measured | floor | ratio | goal | |"
    echo "|---|---|---|---|---|---|"
    while IFS=$'\t' read -r figure value floor ratio goal verdict; do
        echo "| $figure | $value | $floor | $ratio | $goal | $verdict |"
    done <<<"$rows"
} )
stamp="Measured on $(date -u +%Y-%m-%d) on a machine with $(nproc) cores."
printf '%s\n\n%s\n' "$table" "$stamp"

# Replace what stands between the benchmark markers in the README.
python3 - "$here/README.md" "$table" "$stamp" <<'PY'
import sys
path, table, stamp = sys.argv[1:]
text = open(path, encoding="utf-8").read()
begin, end = "<!-- benchmarks:begin -->", "<!-- benchmarks:end -->"
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
open(path, "w", encoding="utf-8").write(f"{head}{begin}\n{table}\n\n{stamp}\n{end}{tail}")
PY
