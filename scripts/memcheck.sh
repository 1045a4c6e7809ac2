#!/usr/bin/env bash
# Builds the program and runs the random session test under valgrind's
# memcheck: any memory error or definite leak fails it.
# RANDOM_SESSION_SEED and RANDOM_SESSION_ACTIONS choose the session (default: seed 1, 1000 actions).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/build.sh" >/dev/null
export QT_QPA_PLATFORM=offscreen
export RANDOM_SESSION_SEED=${RANDOM_SESSION_SEED:-1}
export RANDOM_SESSION_ACTIONS=${RANDOM_SESSION_ACTIONS:-1000}
exec valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite --num-callers=30 "$here/build/tests/tst_randomsession"
