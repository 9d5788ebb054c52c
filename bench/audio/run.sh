#!/usr/bin/env bash
# Runs the deck's benchmarks, the sound-server ones inside a private PulseAudio daemon.
#   bash bench/audio/run.sh [BUILD_DIR]      (default build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
bench="$build/bin/audio_bench"
[ -x "$bench" ] || { echo "audio_bench not built in $build" >&2; exit 1; }
if bash "$root/scripts/with-pulseaudio.sh" run true 2>/dev/null; then
  exec bash "$root/scripts/with-pulseaudio.sh" run "$bench" --benchmark_counters_tabular=true
fi
echo "PulseAudio cannot run here; the sound-server benchmarks will report themselves skipped." >&2
exec "$bench" --benchmark_counters_tabular=true
