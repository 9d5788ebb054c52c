#!/usr/bin/env bash
# velar info on a 60-minute stereo 16-bit WAV beside soxi (goal: within 2 × soxi), ten runs
# each. The file is sparse: both read only its header and the marker chunks after the samples.
set -euo pipefail
build=${1:-build}
velar="$build/bin/velar"
command -v soxi >/dev/null || { echo "soxi (sox) is not installed"; exit 0; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$dir/hour.wav" <<'PY'
import struct, sys
data = 44100 * 3600 * 4
cue = struct.pack('<I', 1) + struct.pack('<II4sIII', 1, 0, b'data', 0, 0, 44100 * 1800)
adtl = b'adtl' + b'labl' + struct.pack('<I', 10) + struct.pack('<I', 1) + b'middle'
tail = b'cue ' + struct.pack('<I', len(cue)) + cue + b'LIST' + struct.pack('<I', len(adtl)) + adtl
with open(sys.argv[1], 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', 36 + 8 + data + len(tail)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 2, 44100, 176400, 4, 16))
    f.write(b'data' + struct.pack('<I', data))
    f.seek(data, 1)
    f.write(tail)
PY
time_runs() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq 10); do "$@" >/dev/null; done
  end=$(date +%s%N)
  echo $(( (end - start) / 10 ))
}
ours=$(time_runs "$velar" info "$dir/hour.wav")
theirs=$(time_runs soxi "$dir/hour.wav")
awk -v o="$ours" -v t="$theirs" 'BEGIN {
  printf "velar info, 60-minute WAV: %.2f ms per run\nsoxi, the same file:       %.2f ms per run\nratio: %.2f (goal: at most 2)\n", o / 1e6, t / 1e6, o / t }'

# velar convert --resample beside sox's rate effect on a 10-minute stereo file, at the same
# quality (libsoxr's high quality, sox's default) and without dither; goal: at least as fast.
"$velar" tone -q "$dir/ten.wav" --seconds 600 --frequency 997
ours=$(time_runs "$velar" convert -q -r 22050 --force "$dir/ten.wav" "$dir/ours.wav")
theirs=$(time_runs sox -D "$dir/ten.wav" -r 22050 "$dir/theirs.wav")
awk -v o="$ours" -v t="$theirs" 'BEGIN {
  printf "velar convert -r 22050, 10 minutes: %.1f ms per run\nsox rate 22050, the same file:      %.1f ms per run\nratio: %.2f (goal: at most 1)\n", o / 1e6, t / 1e6, o / t }'
