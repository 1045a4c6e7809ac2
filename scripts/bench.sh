#!/usr/bin/env bash
# Builds the program and runs every benchmark; writes the full table of
# figures, floors, ratios and goals into docs/benchmarks.md and a summary of
# it, one row per figure over every kind and length, into README.md.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/build.sh" >/dev/null
export QT_QPA_PLATFORM=offscreen

# Each benchmark's rows are kept only when it succeeds; a failing one stops the
# script with its own messages, so the table never silently loses rows. What a
# benchmark says besides its rows (the X keys: the time each row took) stays
# in build/bench/<benchmark>.log.
rows=
started=$SECONDS
for bench in bench_count bench_keystroke bench_x_keystroke bench_x_first_paste bench_startup; do
    log="$here/build/bench/$bench.log"
    if ! output=$("$here/build/bench/$bench" 2>"$log"); then
        echo "$bench failed:" >&2
        cat "$log" >&2
        exit 1
    fi
    echo "$bench: $((SECONDS - started)) s" >&2
    rows+=$output$'\n'
done
rows=${rows%$'\n'}
stamp="Measured on $(date -u +%Y-%m-%d) on a machine with $(nproc) cores, in $(((SECONDS - started) / 60)) minutes."
printf '%s\n\n%s\n' "$rows" "$stamp"

# The rows go through a file: over a thousand of them are more than one
# argument may hold.
rows_file=$(mktemp)
trap 'rm -f "$rows_file"' EXIT
printf '%s\n' "$rows" >"$rows_file"
python3 - "$here" "$rows_file" "$stamp" <<'PY'
import re, sys
here, rows_file, stamp = sys.argv[1:]
rows = [line.split("\t") for line in open(rows_file, encoding="utf-8").read().splitlines() if line]

def table(header, lines):
    return "\n".join(["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
                     + ["| " + " | ".join(line) + " |" for line in lines])

# A figure over every kind and length: "X paste into the empty field, 1000 emoji".
folded = {}
for figure, value, floor, ratio, goal, verdict in rows:
    match = re.fullmatch(r"(.*), (\d+ .+)", figure)
    name, where = (match.group(1), match.group(2)) if match else (figure, "")
    folded.setdefault(name, []).append((where, value, float(ratio), verdict))

def number(value):
    return float(value.split(" ", 1)[0])

summary = []
for name, measured in folded.items():
    met = sum(verdict == "met" for *_, verdict in measured)
    worst_ratio = max(measured, key=lambda row: row[2])
    worst_time = max(measured, key=lambda row: number(row[1]))
    at = lambda row: f" ({row[0]})" if row[0] else ""
    summary.append([name, f"{met} of {len(measured)}", f"{worst_ratio[2]:.3f}{at(worst_ratio)}",
                    f"{worst_time[1]}{at(worst_time)}"])

def replace(path, begin, end, text):
    content = open(path, encoding="utf-8").read()
    head, rest = content.split(begin, 1)
    _, tail = rest.split(end, 1)
    open(path, "w", encoding="utf-8").write(f"{head}{begin}\n{text}\n{end}{tail}")

full = table(["figure", "measured", "floor", "ratio", "goal", ""], rows)
replace(f"{here}/docs/benchmarks.md", "<!-- benchmarks:begin -->", "<!-- benchmarks:end -->", f"{full}\n\n{stamp}\n")
brief = table(["figure", "rows that met their goal", "worst ratio", "worst measured"], summary)
replace(f"{here}/README.md", "<!-- benchmarks:begin -->", "<!-- benchmarks:end -->", f"{brief}\n\n{stamp}\n")
PY
