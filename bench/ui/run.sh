#!/usr/bin/env bash
# The editor's drawing benchmarks: bash bench/ui/run.sh [build].
#  - the wave area alone at full zoom-out, for 1 and 60 minutes of sound: both under 5 ms
#    (one pass per column from the summary);
#  - the whole view (wave area, grid, markers, rulers, bars) at full zoom-out, 1 and 100
#    frames per pixel: at the same zoom 60 minutes may take at most 1.5 times as long as 1;
#  - zoom in + zoom out round trips per second, each with its repaint (reported);
#  - opening and saving 60 minutes of stereo with the main window on the screen: at most 1.5
#    times the reader or the writer alone, with at most one progress paint per percent.
set -uo pipefail
build=${1:-build}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bin/ui_bench" --benchmark_counters_tabular=true --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out" --benchmark_out_format=json || exit 1
python3 - "$out" <<'PY'
import json, re, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        runs[b["run_name"]] = b
ok = True
print("-- wave area at full zoom-out (limit 5 ms)")
for name, b in sorted(runs.items()):
    if name.startswith("PaintFullZoomOut"):
        ms = b["real_time"]
        good = ms < 5.0
        ok &= good
        print(f"{name}: {ms:.3f} ms  {'ok' if good else 'SLOWER THAN 5 ms'}")
print("-- whole view: 60 min / 1 min at the same zoom (limit 1.5x)")
views = {}
for name, b in runs.items():
    m = re.match(r"PaintView/seconds:(\d+)/frames_per_pixel:(\d+)", name)
    if m:
        views[(int(m.group(2)), int(m.group(1)))] = b["real_time"]
for zoom in sorted({z for z, _ in views}):
    short, long = views.get((zoom, 60)), views.get((zoom, 3600))
    if short is None or long is None:
        continue
    ratio = long / short
    good = ratio < 1.5
    ok &= good
    label = "full zoom-out" if zoom == 0 else f"{zoom} frames per pixel"
    print(f"{label}: 1 min {short:.3f} ms, 60 min {long:.3f} ms, {ratio:.2f}x  {'ok' if good else 'DEPENDS ON LENGTH'}")
print("-- zoom round trips")
for name, b in sorted(runs.items()):
    if name.startswith("ZoomRoundTrip"):
        print(f"{name}: {b['items_per_second']:.1f} round trips per second")
for name, b in sorted(runs.items()):
    if name.startswith("OpenUntilPainted"):
        print(f"{name}: {b['real_time']:.1f} ms to open and paint 10 minutes of stereo sound")
print("-- 60 minutes of stereo with the window on the screen, against the reader or writer alone (limit 1.5x)")
for what, plainName, name in [("open", "LoadHourPlain/iterations:3", "OpenAndSaveHourOnScreen/save:0/iterations:3"),
                              ("save", "SaveHourPlain/iterations:3", "OpenAndSaveHourOnScreen/save:1/iterations:3")]:
    plain, b = runs.get(plainName), runs.get(name)
    if not plain or not b:
        continue
    ratio = b["real_time"] / plain["real_time"]
    good = ratio < 1.5 and b.get("progress_paints", 0) <= 110
    ok &= good
    print(f"{what}: {b['real_time']:.0f} ms, {ratio:.2f}x the {plain['real_time']:.0f} ms without windows, "
          f"{b.get('progress_paints', 0):.0f} progress paints  {'ok' if good else 'TOO SLOW'}")
sys.exit(0 if ok else 1)
PY
