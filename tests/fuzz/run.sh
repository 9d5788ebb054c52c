#!/usr/bin/env bash
# Runs every fuzz harness of a VELAR_FUZZ build for a while, at most JOBS at a time, and says
# what each did. Fails when any harness found an input that breaks the code; the input is kept
# in BUILD/fuzz/findings/<harness>/ (copy it to tests/fuzz/findings/<harness>/ with the fix).
#   run.sh BUILD SECONDS [HARNESS...]      (JOBS, default 4; FUZZ_SEED, default 0: from the clock)
set -uo pipefail
build=${1:?usage: run.sh BUILD SECONDS [HARNESS...]}
seconds=${2:?usage: run.sh BUILD SECONDS [HARNESS...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-4}
# A fixed seed makes a short run try the same inputs every time, so it fails on what it found
# before rather than on whatever a new random walk comes upon.
seed=${FUZZ_SEED:-0}
work="$build/fuzz"
mkdir -p "$work"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for exe in "$build"/bin/fuzz_*; do harnesses+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi
[ -e "${harnesses[0]:-}" ] || [ -x "$build/bin/fuzz_${harnesses[0]:-none}" ] || { echo "run.sh: no harnesses in $build/bin" >&2; exit 1; }
bash "$here/make-seeds.sh" "$work/seeds" || exit 1
# Leaks count as findings, except those of system libraries named there.
export LSAN_OPTIONS="suppressions=$here/../sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Allocations far beyond what an input can hold are findings: inputs stay under 64 KiB, and a
# reader may take at most a few times a file's size for what a file cut short lacks.
run_one() {
  local name=$1
  local corpus="$work/corpus/$name" findings="$work/findings/$name"
  mkdir -p "$corpus" "$findings"
  local dirs=("$corpus" "$work/seeds/$name")
  for kept in seeds findings; do [ -d "$here/$kept/$name" ] && dirs+=("$here/$kept/$name"); done
  # A SOFA set that hangs libmysofa is given up after 20 s by the reader itself.
  local timeout=10
  [ "$name" = sofa ] && timeout=30
  "$build/bin/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=64 -rss_limit_mb=1024 -timeout=$timeout \
    -seed="$seed" -print_final_stats=1 -artifact_prefix="$findings/" "${dirs[@]}" >"$work/$name.log" 2>&1
  echo $? >"$work/$name.rc"
}

running=0
for name in "${harnesses[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

failed=0
printf '%-18s %12s %8s %8s  %s\n' harness executions exec/s corpus result
for name in "${harnesses[@]}"; do
  log="$work/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  corpus=$(find "$work/corpus/$name" -type f | wc -l)
  if [ "$(cat "$work/$name.rc")" = 0 ]; then
    result=ok
  else
    result="FOUND: $(grep -m1 -E '==velar-fuzz==|ERROR: (AddressSanitizer|libFuzzer|UndefinedBehaviorSanitizer)|runtime error' "$log" | cut -c1-120)"
    failed=1
  fi
  printf '%-18s %12s %8s %8s  %s\n' "$name" "${runs:-?}" "${speed:-?}" "$corpus" "$result"
done
if [ "$failed" != 0 ]; then
  echo "Inputs that broke a harness are in $work/findings/; the logs are $work/<harness>.log." >&2
fi
exit "$failed"
