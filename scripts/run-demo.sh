#!/usr/bin/env bash
# `make run`: starts the editor on a demo sound it generates. Without a display it says so and
# renders the demo with the command-line tool instead.
set -euo pipefail
build=${1:-build}
out=${VELAR_DEMO_DIR:-$PWD/out}
mkdir -p "$out"
demo="$out/demo.wav"
"$build/bin/velar" tone "$demo" --seconds 3 --frequency 440
echo "Wrote the demo sound $demo:"
"$build/bin/velar" info "$demo"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): not starting the editor."
  echo "On a desktop, run: $build/bin/velar-studio $demo"
  exit 0
fi
echo "Starting the editor on $demo"
exec "$build/bin/velar-studio" "$demo"
