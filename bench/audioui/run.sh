#!/usr/bin/env bash
# The windows' share of playback and recording: bash bench/audioui/run.sh [build]. Playing and
# recording 44.1 kHz stereo through the windows must each take under 5 % of one core, and
# "&Playback" must queue its first buffer within 5 ms.
set -uo pipefail
build=${1:-build}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bin/audioui_bench" --benchmark_counters_tabular=true --benchmark_out="$out" --benchmark_out_format=json || exit 1
python3 - "$out" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ok = True
for name in ("PlaybackCpuPerSecond", "RecordingCpuPerSecond"):
    cpu = runs[name]["cpu_percent_of_a_core"]
    good = cpu < 5.0
    ok &= good
    print(f"{name}: {cpu:.2f} % of one core  {'ok' if good else 'ABOVE 5 %'}")
first = runs["PlaybackToFirstBuffer"]["real_time"]  # microseconds
good = first < 5000
ok &= good
print(f"&Playback to the first buffer: {first / 1000:.3f} ms  {'ok' if good else 'SLOWER THAN 5 ms'}")
print(f"one level report for both meters, repainted: {runs['MeterLevelRepaint']['real_time']:.1f} us")
sys.exit(0 if ok else 1)
PY
