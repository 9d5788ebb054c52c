#!/usr/bin/env bash
# `make bench`: every benchmark program of the build, then the comparison scripts of each area.
set -uo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true || status=1
done
for script in "$here"/*/run.sh; do
  [ -f "$script" ] || continue
  echo "== ${script#$here/}"
  bash "$script" "$build" || status=1
done
exit $status
