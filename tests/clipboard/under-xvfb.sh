#!/usr/bin/env bash
# Runs a test program on a private X server with the tools the clipboard tests talk to.
# A missing tool skips the test (exit 77), or fails it when CI is set.
set -uo pipefail
missing=()
for tool in xvfb-run xauth xclip sox; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing: ${missing[*]} (scripts/install-deps.sh installs them)"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
