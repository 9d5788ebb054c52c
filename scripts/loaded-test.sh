#!/usr/bin/env bash
# Every test must hold on a small busy machine: runs a build's ctest suite RUNS times in a row on
# two cores while stress-ng keeps the same two cores busy, as CI=true does, and says how each run
# ended. Stops the load whatever happens; exits 1 when any run failed.
#   scripts/loaded-test.sh BUILD [CORES] [RUNS]     (CORES default 0,1; RUNS default 10)
# The logs of the runs are BUILD/loaded-N.log.
set -uo pipefail
build=${1:?usage: loaded-test.sh BUILD [CORES] [RUNS]}
cores=${2:-0,1}
runs=${3:-10}
command -v stress-ng >/dev/null || { echo "loaded-test: stress-ng is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }

taskset -c "$cores" stress-ng --cpu 2 --timeout 0 >/dev/null 2>&1 &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null' EXIT
trap 'exit 130' INT TERM HUP

failed=0
for i in $(seq "$runs"); do
  start=$(date +%s)
  CI=true taskset -c "$cores" ctest --test-dir "$build" --no-tests=error --output-on-failure -j 2 >"$build/loaded-$i.log" 2>&1
  status=$?
  [ "$status" -eq 0 ] || failed=1
  echo "run $i of $runs on cores $cores: $( [ "$status" -eq 0 ] && echo passed || echo FAILED ) in $(( $(date +%s) - start )) s; $(grep -E 'tests passed|tests failed' "$build/loaded-$i.log")"
  [ "$status" -eq 0 ] || grep -E '^\s+[0-9]+ - ' "$build/loaded-$i.log" | sed 's/^/    /'
done
exit "$failed"
