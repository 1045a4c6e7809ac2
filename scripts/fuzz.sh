#!/usr/bin/env bash
# Fuzzes the field's editing model for a long while: SECONDS_TO_RUN (an hour
# unless set) on every core, keeping what it learns in build-fuzz/corpus.
# A failure leaves its input in build-fuzz/ and prints what broke; run it
# again with FIELD_FUZZ_TRACE=1 build-fuzz/tests/fuzz/fuzz_field_editing FILE
# to see its events.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/build.sh" fuzz
mkdir -p "$here/build-fuzz/corpus"
cd "$here/build-fuzz"
exec tests/fuzz/fuzz_field_editing -max_total_time="${SECONDS_TO_RUN:-3600}" -max_len=1024 \
    -jobs="$(nproc)" -workers="$(nproc)" corpus
