#!/usr/bin/env bash
# Speed of the effects, one core: `velar effect` beside sox's nearest equivalent on the same ten
# minutes of stereo pink noise (44.1 kHz, 16-bit), whole runs from file to file, then the
# effects' own Google Benchmark program (the run in memory, and the preview's share of a core).
#
#   bash bench/effects/run.sh [BUILD_DIR]        (default: build)
#
# Works in /dev/shm so that the disk does not count (VELAR_BENCH_DIR to measure elsewhere);
# VELAR_BENCH_RUNS runs per command (default 5), the best and the median are shown. sox runs
# with -D (no dither), its fastest.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-build}")
runs=${VELAR_BENCH_RUNS:-5}
seconds=600

command -v sox >/dev/null || { echo "sox is missing (Debian package sox)" >&2; exit 1; }
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target velar bench_effects >/dev/null
velar="$build/bin/velar"

work=$(mktemp -d "${VELAR_BENCH_DIR:-/dev/shm}/velar-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
in="$work/in.wav"
sox -D -n -r 44100 -c 2 -b 16 "$in" synth "$seconds" pinknoise vol 0.5

pin=()
command -v taskset >/dev/null && pin=(taskset -c "${VELAR_BENCH_CPU:-2}")

# timed COMMAND...: prints "best median" in ms.
timed() {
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
  echo "$(echo "$sorted" | head -1) $(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")"
}

# compare NAME "VELAR ARGS" "SOX EFFECT ARGS" GOAL
compare() {
  local name=$1 ours=$2 theirs=$3 goal=$4
  read -r vb vm < <(timed "$velar" effect $ours "$in" "$work/ours.wav")
  read -r sb sm < <(timed sox -D "$in" "$work/sox.wav" $theirs)
  printf '%-10s velar best %5d ms (median %5d)   sox best %5d ms (median %5d)   %5.2fx  (goal %sx)\n' \
    "$name" "$vb" "$vm" "$sb" "$sm" "$(awk "BEGIN { print $sb / $vb }")" "$goal"
}

echo "== $seconds s of stereo pink noise, 44.1 kHz, 16-bit, one core, in $work (file to file)"
read -r cb cm < <(timed "$velar" convert "$in" "$work/copy.wav")
read -r xb xm < <(timed sox -D "$in" "$work/copy.wav")
printf '%-10s velar convert best %d ms   sox copy best %d ms   (reading and writing alone)\n' "copy" "$cb" "$xb"
eq="equalizer 60 1q 3 equalizer 150 1q 3 equalizer 400 1q 3 equalizer 1000 1q 3 equalizer 2400 1q 3 equalizer 6000 1q 3 equalizer 15000 1q 3"
compare volume "volume --volume 50" "vol 0.5" 1
compare reverb "reverb --early 100 --late 2500 --reflections 6" "reverb" 2
compare flanger "flanger --delay 5 --modulation 0.5" "flanger" 1
compare equalizer "equalizer --band1 3 --band2 3 --band3 3 --band4 3 --band5 3 --band6 3 --band7 3" "$eq" 2
for other in "panpot --mode crossfade --from -100 --to 100" "modulator --freq1 20" "dynamics --threshold 30 --above 0.5"; do
  read -r ob om < <(timed "$velar" effect ${other%% *} "$in" "$work/ours.wav" ${other#* })
  printf '%-10s velar best %5d ms (median %5d)   (no sox equivalent)\n' "${other%% *}" "$ob" "$om"
done

echo "== in memory (Google Benchmark; BM_Apply: the run as applying in the editor does it, with its"
echo "   float result; BM_PreviewRefills: cpu_percent = processor time per second of sound heard)"
"${pin[@]}" "$build/bin/bench_effects" --benchmark_counters_tabular=true 2>/dev/null | grep -E 'median|Preview|^Benchmark|^---' | sed 's|/iterations:1/repeats:3_median||'
