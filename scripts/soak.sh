#!/usr/bin/env bash
# A long soak of random user sessions: SESSIONS seeds (default 200) from
# FIRST_SEED (default: chosen by the clock), ACTIONS actions each (default 5000).
# A failure prints its seed, a replay command and the shortest failing list.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/build.sh" >/dev/null
export QT_QPA_PLATFORM=offscreen
sessions=${SESSIONS:-200}
first=${FIRST_SEED:-$(( $(date +%s) % 1000000 ))}
for (( seed = first; seed < first + sessions; ++seed )); do
    RANDOM_SESSION_SEED=$seed RANDOM_SESSION_ACTIONS=${ACTIONS:-5000} \
        "$here/build/tests/tst_randomsession" -silent 2>/dev/null || { echo "seed $seed failed"; exit 1; }
done
echo "$sessions sessions from seed $first passed"
