#!/usr/bin/env bash
# Editing on a 60-minute stereo sound beside plain memory moves: bash bench/edit/run.sh [build].
#  - cut (clipboard image + delete) and paste (insert), each within 2x of the memcpy and memmove
#    of the same bytes (one pass over them, the summary refreshed on the way);
#  - mix at level within 2x of a memcpy of its region; it reads the clipboard wave as well, 1.5x
#    the bytes, so it is reported beside the goal; the crossfade's ramps are reported.
set -uo pipefail
build=${1:-build}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bin/bench_edit" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_min_time=1 \
    --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1 || exit 1
python3 - "$out" <<'PY'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        runs[b["run_name"].split("/")[0] + ("/ramps" if b["run_name"].split("/")[2:3] == ["1"] and b["run_name"].startswith("BM_Mix/") else "")] = b["real_time"]
ok = True
for edit, peer, gated in (("BM_Cut", "BM_CutPeer", True), ("BM_Paste", "BM_PastePeer", True), ("BM_Mix", "BM_MixPeer", False)):
    ratio = runs[edit] / runs[peer]
    good = ratio <= 2.0
    if gated:
        ok &= good
    verdict = "ok" if good else ("SLOWER THAN 2x" if gated else "beyond 2x of the region's memcpy")
    print(f"{edit[3:]}: {runs[edit]:.1f} ms, memory moves {runs[peer]:.1f} ms, {ratio:.2f}x  {verdict}")
print(f"Crossfade (ramps): {runs['BM_Mix/ramps']:.1f} ms, {runs['BM_Mix/ramps'] / runs['BM_MixPeer']:.2f}x the region's memcpy")
sys.exit(0 if ok else 1)
PY
