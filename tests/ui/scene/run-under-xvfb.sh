#!/usr/bin/env bash
# Runs a window test program under a virtual X server with Mesa's software OpenGL: widgets
# holding OpenGL cannot run on the offscreen platform. Without xvfb-run the test is skipped
# (exit 77), except in CI ($CI set, and not "false" or "0", as the tests' own check reads it),
# where that is a failure.
set -u
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
  case "${CI:-}" in
    "" | false | 0)
      echo "skip: xvfb-run or xauth is missing (Debian xvfb, xauth)"
      exit 77
      ;;
  esac
  echo "xvfb-run or xauth is missing (Debian xvfb, xauth), and CI runs every test: the OpenGL window tests cannot run" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
