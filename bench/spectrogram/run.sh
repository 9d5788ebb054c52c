#!/usr/bin/env bash
# The spectrogram view's benchmarks on four pinned cores: bash bench/spectrogram/run.sh [build].
#  - open a 10-minute stereo WAV until its spectrogram is fully drawn: under 1 s;
#  - redraw the whole 1280 x 400 view at full zoom-out of 60 minutes once every column is in:
#    under 10 ms;
#  - each scroll step while zoomed in (the page step and a whole page, at 64 and 2048 frames
#    per pixel), drawn from what the cache holds: under 16 ms (the time until every column
#    shown is exact is reported beside it);
#  - the real FFT of the spectra against FFTW's (reported; when the build found libfftw3).
# The four cores are the first four this shell may run on (so `taskset -c 6-14 bash run.sh`
# takes 6-9); with fewer, all of them.
set -uo pipefail
build=${1:-build}
cores=$(python3 - <<'PY'
import os
cpus = sorted(os.sched_getaffinity(0))
print(",".join(str(c) for c in cpus[:4]))
PY
)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "pinned to cores $cores"
taskset -c "$cores" "$build/bin/spectrogram_bench" --benchmark_counters_tabular=true --benchmark_out="$out" \
    --benchmark_out_format=json || exit 1
python3 - "$out" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ok = True
def check(label, name, limit):
    global ok
    b = runs.get(name)
    if b is None:
        print(f"{label}: missing ({name})")
        ok = False
        return
    ms = b["real_time"]
    good = ms < limit
    ok &= good
    extra = ""
    if "first_paint_ms" in b:
        extra = f", first paint after {b['first_paint_ms']:.0f} ms"
    if "until_exact_ms" in b:
        extra = f", every column exact after {b['until_exact_ms']:.1f} ms more"
    print(f"{label}: {ms:.2f} ms (limit {limit} ms){extra}  {'ok' if good else 'TOO SLOW'}")
print("-- spectrogram view, four cores")
check("open 10 minutes until fully drawn", "OpenUntilFullyDrawn/minutes:10/iterations:3/real_time", 1000)
check("redraw at full zoom-out of 60 minutes", "RedrawFullZoomOut/real_time", 10)
for fpp in (64, 2048):
    check(f"scroll step of 10 px at {fpp} frames per pixel", f"ScrollStep/frames_per_pixel:{fpp}/step:10/real_time", 16)
    check(f"scroll by a page at {fpp} frames per pixel", f"ScrollStep/frames_per_pixel:{fpp}/step:0/real_time", 16)
print("-- the real FFT against FFTW (windowed power of one column)")
for n in (256, 512, 1024, 2048, 4096, 8192):
    ours, peer = runs.get(f"RealFftPower/{n}"), runs.get(f"FftwPower/{n}")
    if ours and peer:
        print(f"N = {n}: {ours['real_time']:.0f} ns, FFTW {peer['real_time']:.0f} ns ({ours['real_time'] / peer['real_time']:.2f}x)")
    elif ours:
        print(f"N = {n}: {ours['real_time']:.0f} ns (FFTW not built: install libfftw3-dev and configure again)")
sys.exit(0 if ok else 1)
PY
