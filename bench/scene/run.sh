#!/usr/bin/env bash
# The 3D dialog's speed: bash bench/scene/run.sh [build].
#  - the system scene redrawn while the mouse turns it, under Xvfb with Mesa's software
#    OpenGL: goal above 30 frames per second;
#  - OK to the rendered result for 60 seconds of 44.1 kHz sound, mono and stereo, beside the
#    whole run of `velar spatialize` on the same file (reading and writing it included):
#    goal within 1.2 times the command line;
#  - the user scene's four views redrawn while a held button records a point every frame:
#    goal above 30 frames per second;
#  - a SOFA set (the KEMAR file) read and turned into the ring table, at its own rate and
#    resampled to 48 kHz: goal under 0.5 s.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-build}")
cmake --build "$build" --target velar scene_bench >/dev/null || exit 1
work=$(mktemp -d "${VELAR_BENCH_DIR:-/dev/shm}/velar-scene-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
sox -D -n -r 44100 -c 1 -b 16 "$work/mono.wav" synth 60 pinknoise vol 0.5
sox -D -n -r 44100 -c 2 -b 16 "$work/stereo.wav" synth 60 pinknoise vol 0.5

# median wall-clock milliseconds of seven runs of a command
median_ms() {
  local times=()
  for _ in 1 2 3 4 5 6 7; do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 </dev/null || return 1
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 4p
}
cli_mono=$(median_ms "$build/bin/velar" spatialize "$work/mono.wav" "$work/out.wav" --ball 13) || exit 1
cli_stereo=$(median_ms "$build/bin/velar" spatialize "$work/stereo.wav" "$work/out.wav" --ball 13) || exit 1

VELAR_BENCH_MONO="$work/mono.wav" VELAR_BENCH_STEREO="$work/stereo.wav" \
  bash "$root/tests/ui/scene/run-under-xvfb.sh" "$build/bin/scene_bench" --benchmark_counters_tabular=true \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json || exit 1
python3 - "$work/bench.json" "$cli_mono" "$cli_stereo" <<'PY'
import json, sys
runs = {b["run_name"].split("/min_time")[0].split("/iterations")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
cli = {"mono_60s": float(sys.argv[2]), "stereo_60s": float(sys.argv[3])}
ok = True
fps = runs["SceneRedrawWhileTurning"]["frames_per_second"]
good = fps > 30
ok &= good
print(f"scene redraw while turning: {fps:.0f} frames per second (goal above 30)  {'ok' if good else 'TOO SLOW'}")
for name, line in cli.items():
    b = runs[f"OkToResult/{name}"]
    ms = b["real_time"]
    ratio = ms / line
    good = ratio <= 1.2
    ok &= good
    engine = runs[f"EngineAlone/{name}"]["real_time"]
    print(f"OK to result, {name}: {ms:.0f} ms (the engine alone {engine:.0f} ms); velar spatialize {line:.0f} ms; "
          f"{ratio:.2f}x (goal 1.2x)  {'ok' if good else 'TOO SLOW'}")
fps = runs["UserSceneRedrawWhileRecording"]["frames_per_second"]
points = runs["UserSceneRedrawWhileRecording"]["points_at_end"]
good = fps > 30
ok &= good
print(f"user scene redraw while recording: {fps:.0f} frames per second, {points:.0f} points at the end (goal above 30)  {'ok' if good else 'TOO SLOW'}")
for name in ("kemar_44k", "kemar_to_48k"):
    ms = runs[f"SofaSetReady/{name}"]["real_time"]
    good = ms < 500
    ok &= good
    print(f"SOFA set ready, {name}: {ms:.0f} ms (goal under 500 ms)  {'ok' if good else 'TOO SLOW'}")
sys.exit(0 if ok else 1)
PY
