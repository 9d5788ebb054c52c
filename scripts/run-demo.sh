#!/usr/bin/env bash
# `make run`: starts the program on a demo sound it generates.
set -euo pipefail
build=${1:-build}
out=${VELAR_DEMO_DIR:-$PWD/out}
mkdir -p "$out"
demo="$out/demo.wav"
"$build/bin/velar" tone "$demo" --seconds 3 --frequency 440
echo "Wrote the demo sound $demo:"
"$build/bin/velar" info "$demo"
