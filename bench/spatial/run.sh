#!/usr/bin/env bash
# Speed of 3D rendering, one thread: `velar spatialize` beside ffmpeg's sofalizer filter on the
# same ten minutes of mono pink noise (44.1 kHz) with the same SOFA set, then the engine's own
# Google Benchmark program (fixed and moving source loops, the whole rendering, an FFTW
# overlap-save loop and a direct-form loop).
#
#   bash bench/spatial/run.sh [BUILD_DIR]        (default: build)
#
# Installs ffmpeg, libfftw3-dev and sox when missing (Debian), reconfigures BUILD_DIR so that
# the FFTW loop gets built, and works in /dev/shm so that the disk does not count (set
# VELAR_BENCH_DIR to measure elsewhere). VELAR_BENCH_RUNS runs per command (default 5); the
# best and the median wall-clock times are shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-build}")
sofa=/usr/share/libmysofa/MIT_KEMAR_normal_pinna.sofa
runs=${VELAR_BENCH_RUNS:-5}
seconds=600

missing=()
for p in ffmpeg libfftw3-dev sox; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q >/dev/null
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target velar bench_spatial >/dev/null
velar="$build/bin/velar"

work=$(mktemp -d "${VELAR_BENCH_DIR:-/dev/shm}/velar-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
sox -D -n -r 44100 -c 1 -b 16 "$work/in.wav" synth "$seconds" pinknoise vol 0.5
# Ten turns round the head at ear level, 36 points a turn.
circle=$(python3 -c 'import math; print(";".join("%.5f,%.5f,0" % (math.sin(math.radians(10*i)), math.cos(math.radians(10*i))) for i in range(361)))')

pin=()
command -v taskset >/dev/null && pin=(taskset -c "${VELAR_BENCH_CPU:-2}")

# timed NAME COMMAND...: best and median of $runs wall-clock times, and the multiple of real time.
declare -A best
timed() {
  local name=$1; shift
  local times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "${pin[@]}" "$@" >/dev/null 2>&1 </dev/null
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000000 )))
  done
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  local min median
  min=$(echo "$sorted" | head -1)
  median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
  best[$name]=$min
  printf '%-38s best %6d ms  median %6d ms  %7.1fx real time\n' "$name" "$min" "$median" "$(awk "BEGIN { print $seconds * 1000 / $min }")"
}

echo "== $seconds s of mono pink noise, 44.1 kHz, one thread, in $work"
timed "ffmpeg sofalizer type=freq" \
  ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -filter_threads 1 -i "$work/in.wav" \
    -af "sofalizer=sofa=$sofa:rotation=90:type=freq" -f null -
timed "velar spatialize --ball 13" "$velar" spatialize "$work/in.wav" "$work/fixed.wav" --ball 13
timed "velar spatialize --path (10 turns)" "$velar" spatialize "$work/in.wav" "$work/moving.wav" --path "$circle"
ratio() { awk "BEGIN { print $1 / $2 }"; }
printf 'velar fixed / ffmpeg throughput: %.2fx   moving / fixed time: %.2fx\n' \
  "$(ratio "${best[ffmpeg sofalizer type=freq]}" "${best[velar spatialize --ball 13]}")" \
  "$(ratio "${best[velar spatialize --path (10 turns)]}" "${best[velar spatialize --ball 13]}")"

echo "== the engine's loops (Google Benchmark, $seconds s of white noise in memory; medians)"
"${pin[@]}" "$build/bin/bench_spatial" --benchmark_repetitions="${VELAR_BENCH_REPETITIONS:-3}" \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median' | sed 's|/min_time:[0-9.]*||; s|/iterations:1||'
