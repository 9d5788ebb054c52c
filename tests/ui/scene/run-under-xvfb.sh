#!/usr/bin/env bash
# Runs a window test program under a virtual X server with Mesa's software OpenGL: widgets
# holding OpenGL cannot run on the offscreen platform. Without xvfb-run the test is skipped
# (exit 77), except under CI, where that is a failure.
set -u
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
  if [ -n "${CI:-}" ]; then
    echo "xvfb-run or xauth is missing (Debian xvfb, xauth): the OpenGL window tests cannot run" >&2
    exit 1
  fi
  echo "skip: xvfb-run or xauth is missing (Debian xvfb, xauth)"
  exit 77
fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
