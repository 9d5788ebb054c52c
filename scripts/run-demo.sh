#!/usr/bin/env bash
# `make run`: starts the editor on a demo sound it generates. Without a display it says so and
# renders the demo with the command-line tool instead: the tone circles the listener's head.
set -euo pipefail
build=${1:-build}
out=${VELAR_DEMO_DIR:-$PWD/out}
mkdir -p "$out"
demo="$out/demo.wav"
"$build/bin/velar" tone "$demo" --seconds 4 --frequency 440 --channels 1
echo "Wrote the demo sound $demo"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): not starting the editor."
  rendered="$out/demo-3d.wav"
  "$build/bin/velar" spatialize "$demo" "$rendered" --path "-1,0,0;0,1,0;1,0,0;0,-1,0;-1,0,0"
  echo "Rendered the demo for headphones, moving from the left round the front, the right and the back:"
  "$build/bin/velar" info "$rendered"
  echo "The result is $rendered (listen with headphones). On a desktop, run: $build/bin/velar-studio $demo"
  exit 0
fi
echo "Starting the editor on $demo"
exec "$build/bin/velar-studio" "$demo"
