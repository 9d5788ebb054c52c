#!/usr/bin/env bash
# The editor's drawing benchmark: bash bench/ui/run.sh [build]. Paints of 1 and 60 minutes of
# sound at full zoom-out must both stay under 5 ms (one pass per column from the summary).
set -uo pipefail
build=${1:-build}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bin/ui_bench" --benchmark_counters_tabular=true --benchmark_out="$out" --benchmark_out_format=json || exit 1
python3 - "$out" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
paints = {n: b["real_time"] for n, b in runs.items() if n.startswith("PaintFullZoomOut")}
ok = True
for name, ms in sorted(paints.items()):
    verdict = "ok" if ms < 5.0 else "SLOWER THAN 5 ms"
    ok &= ms < 5.0
    print(f"{name}: {ms:.3f} ms  {verdict}")
if len(paints) == 2:
    a, b = sorted(paints.values())
    print(f"60 min / 1 min paint time: {b / a:.2f}x")
sys.exit(0 if ok else 1)
PY
