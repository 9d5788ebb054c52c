#!/usr/bin/env bash
# Runs a test program on a private X server with the tools the clipboard tests talk to.
# A missing tool skips the test (exit 77), or fails it in CI ($CI set, and not "false" or "0",
# as the tests' own check reads it).
set -uo pipefail
missing=()
for tool in xvfb-run xauth xclip sox; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  case "${CI:-}" in
    "" | false | 0)
      echo "skip: missing ${missing[*]} (scripts/install-deps.sh installs them)"
      exit 77
      ;;
  esac
  echo "missing: ${missing[*]}, and CI runs every test (scripts/install-deps.sh installs them)" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
