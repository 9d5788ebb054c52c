#!/usr/bin/env bash
# Speed and memory of 3D rendering, whole process, against ffmpeg doing the same job:
#
#   headphone  ffmpeg's headphone filter fed our own 256-tap responses for the same direction
#              (equal work: two 256-tap convolutions per frame), writing the same 16-bit stereo
#              WAV file; its fastest frame size.
#   sofalizer  ffmpeg's sofalizer reading the KEMAR SOFA set itself (512-tap responses, so
#              twice the convolution per frame), writing the same file; its fastest frame size.
#   velar      `velar spatialize --ball 13` (fixed source on the right), on one core (pinned,
#              so its pool has one thread) and on every core. A result louder than full scale
#              is lowered to it by one factor known only at the end, so that input is rendered
#              twice; the loud run shows what that costs.
#
# Times are medians of alternating runs (A B, B A, …) and each ratio is the median of the
# per-pair ratios, so a busy neighbour slows both sides of a pair alike. Then the cost of
# 3600 s against 600 s, peak memory (maximum resident set), and the engine's own loops
# (Google Benchmark: one pass of the convolution beside an FFTW loop doing the same work).
#
#   bash bench/spatial/run.sh [BUILD_DIR]        (default: build)
#
# Installs ffmpeg, libfftw3-dev, sox and time when missing (Debian), reconfigures BUILD_DIR
# so that the FFTW loop gets built, and works in /dev/shm so that the disk does not count (set
# VELAR_BENCH_DIR to measure elsewhere). VELAR_BENCH_RUNS pairs per comparison (default 7),
# VELAR_BENCH_CPU the core of the one-core runs (default 2).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-build}")
sofa=/usr/share/libmysofa/MIT_KEMAR_normal_pinna.sofa
runs=${VELAR_BENCH_RUNS:-7}
cpu=${VELAR_BENCH_CPU:-2}

missing=()
for p in ffmpeg libfftw3-dev sox time; do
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
# Quiet enough that no result passes full scale (rendered once), and loud enough that every
# result does and is lowered (rendered twice); lengths compare within one kind.
for s in 600 3600; do
  sox -D -n -r 44100 -c 1 -b 16 "$work/in$s.wav" synth "$s" pinknoise vol 0.3
  sox -D -n -r 44100 -c 1 -b 16 "$work/inloud$s.wav" synth "$s" whitenoise vol 0.5
done
# Our responses for ball 13: an impulse of 256 frames rendered there (gain 0.6 included).
python3 - "$work/impulse.wav" <<'EOF'
import struct, sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(struct.pack("<h", 32767) + bytes(2 * 255)); w.close()
EOF
"$velar" spatialize "$work/impulse.wav" "$work/hrir.wav" --ball 13 2>/dev/null

one=(taskset -c "$cpu")
ff=(ffmpeg -y -nostdin -hide_banner -loglevel error)
solo=(-threads 1 -filter_threads 1)
# Commands as arrays: SECONDS and SIZE are filled in by cmd below.
headphone=("${ff[@]}" -i "$work/inSECONDS.wav" -i "$work/hrir.wav"
  -filter_complex "[0:a][1:a]headphone=map=FC:hrir=stereo:type=freq:size=SIZE" -c:a pcm_s16le "$work/hp.wav")
sofalizer=("${ff[@]}" -i "$work/inSECONDS.wav" -af "sofalizer=sofa=$sofa:rotation=90:type=freq:framesize=SIZE"
  -c:a pcm_s16le "$work/sf.wav")
spatialize=("$velar" spatialize "$work/inSECONDS.wav" "$work/velar.wav" --ball 13)

# cmd NAME SECONDS [SIZE]: the command NAME with its length and frame size filled in.
cmd() {
  local -n c=$1
  local out=()
  for w in "${c[@]}"; do w=${w//SECONDS/$2}; out+=("${w//SIZE/${3:-}}"); done
  printf '%s\0' "${out[@]}"
}

# timed CMD...: wall-clock milliseconds and peak resident kilobytes, "MS KB". The output of the
# run before is removed first, so that no run pays for freeing another's file.
timed() {
  rm -f "$work/hp.wav" "$work/sf.wav" "$work/velar.wav"
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 </dev/null
  t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000000 )) $(cat "$work/rss")"
}
median() { python3 -c 'import statistics, sys; print(statistics.median(float(x) for x in sys.argv[1:]))' "$@"; }

# paired LABEL_A LABEL_B: runs the arrays A and B alternately, $runs pairs; prints both medians
# with peak memory, and the median of A's time over B's: B's throughput as a multiple of A's.
paired() {
  local ta=() tb=() ma=() mb=() ratios=()
  for i in $(seq "$runs"); do
    local ra rb
    if (( i % 2 )); then ra=$(timed "${A[@]}"); rb=$(timed "${B[@]}"); else rb=$(timed "${B[@]}"); ra=$(timed "${A[@]}"); fi
    ta+=("${ra% *}"); ma+=("${ra#* }"); tb+=("${rb% *}"); mb+=("${rb#* }")
    ratios+=("$(awk "BEGIN { print ${ra% *} / ${rb% *} }")")
  done
  printf '  %-46s %7.0f ms %6.1f MB\n' "$1" "$(median "${ta[@]}")" "$(awk "BEGIN { print $(median "${ma[@]}") / 1024 }")"
  printf '  %-46s %7.0f ms %6.1f MB  %5.2fx\n' "$2" "$(median "${tb[@]}")" \
    "$(awk "BEGIN { print $(median "${mb[@]}") / 1024 }")" "$(median "${ratios[@]}")"
}

# fastest NAME SIZES...: the frame size of NAME whose median of three one-core runs is least.
fastest() {
  local name=$1 best="" bestMs=""
  shift
  for size in "$@"; do
    local t=() c
    mapfile -d '' c < <(cmd "$name" 600 "$size")
    for _ in 1 2 3; do r=$(timed "${one[@]}" "${c[0]}" "${solo[@]}" "${c[@]:1}"); t+=("${r% *}"); done
    local m; m=$(median "${t[@]}")
    if [ -z "$bestMs" ] || awk "BEGIN { exit !($m < $bestMs) }"; then best=$size; bestMs=$m; fi
  done
  echo "$best"
}

# load VAR one|all NAME SECONDS [solo|all] [SIZE]: the array VAR holds the command, pinned to one
# core or not, ffmpeg on one thread (solo) or as many as it likes.
load() {
  local -n into=$1
  local prefix=() solo_=()
  [ "$2" = one ] && prefix=("${one[@]}")
  [ "${5:-}" = solo ] && solo_=("${solo[@]}")
  local c
  mapfile -d '' c < <(cmd "$3" "$4" "${6:-}")
  if [ "$3" = spatialize ]; then into=("${prefix[@]}" "${c[@]}"); else into=("${prefix[@]}" "${c[0]}" "${solo_[@]}" "${c[@]:1}"); fi
}

cores=$(nproc)
echo "== machine: $cores processors; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
hpSize=$(fastest headphone 1024 2048 4096)
sfSize=$(fastest sofalizer 1024 2048 4096 8192)
echo "   fastest frame sizes on one core: headphone $hpSize, sofalizer $sfSize"

echo "== 600 s of mono pink noise, 44.1 kHz, one core (taskset -c $cpu); $runs pairs; throughput multiple of the first"
load A one headphone 600 solo "$hpSize"; load B one spatialize 600
paired "ffmpeg headphone, 256 taps (our responses)" "velar spatialize"
load A one sofalizer 600 solo "$sfSize"
paired "ffmpeg sofalizer, 512 taps (the SOFA set)" "velar spatialize"

echo "== 600 s of loud white noise, one core: our result is lowered to full scale, so rendered twice"
load A one headphone loud600 solo "$hpSize"; load B one spatialize loud600
paired "ffmpeg headphone, 256 taps (our responses)" "velar spatialize"

echo "== 600 s, every core ($cores); $runs pairs"
load A all headphone 600 all "$hpSize"; load B all spatialize 600
paired "ffmpeg headphone, 256 taps, every core" "velar spatialize, every core"
load A one headphone 600 solo "$hpSize"
paired "ffmpeg headphone, 256 taps, one core" "velar spatialize, every core"

runs=$(( (runs + 1) / 2 ))
echo "== 3600 s against 600 s; $runs pairs; how many times 600 s the 3600 s cost (goal at most 6.3x)"
load A one spatialize 3600; load B one spatialize 600
paired "velar spatialize 3600 s, one core" "velar spatialize 600 s, one core"
load A all spatialize 3600; load B all spatialize 600
paired "velar spatialize 3600 s, every core" "velar spatialize 600 s, every core"
load A one spatialize loud3600; load B one spatialize loud600
paired "velar spatialize 3600 s loud, one core" "velar spatialize 600 s loud, one core"

echo "== the engine's loops (Google Benchmark, 600 s of white noise in memory, one core; medians)"
"${one[@]}" "$build/bin/bench_spatial" --benchmark_repetitions="${VELAR_BENCH_REPETITIONS:-5}" \
  --benchmark_report_aggregates_only=true 2>/dev/null | { grep -E '_median' || true; } |
  sed 's|/min_time:[0-9.]*||; s|/iterations:1||' | tee "$work/loops"
awk '/BM_FixedSourceLoop/ { e = $2 } /BM_FftwOverlapSaveLoop/ { f = $2 }
     END { if (e && f) printf "  engine loop / FFTW loop time: %.2fx (goal at most 1.2x)\n", e / f }' "$work/loops"
echo "== load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
