#!/usr/bin/env bash
# A private PulseAudio daemon with one null sink ("test"), for the end-to-end audio tests.
#   with-pulseaudio.sh start DIR   starts it; DIR/status then reads "ok" or "skip: <reason>"
#   with-pulseaudio.sh stop DIR    stops the daemon started in DIR
#   with-pulseaudio.sh run CMD...  starts one, runs CMD with the client variables set, stops it
# Clients reach it with PULSE_SERVER=unix:DIR/runtime/native (and PULSE_RUNTIME_PATH=DIR/runtime).
# "start" always succeeds: when no daemon can run, the tests read the reason and skip with it.
set -u

start() {
  local dir=$1
  rm -rf "$dir"
  mkdir -p "$dir/runtime" "$dir/home" "$dir/state"
  chmod 700 "$dir/runtime"
  local status="$dir/status"
  if ! command -v pulseaudio >/dev/null 2>&1; then
    echo "skip: pulseaudio is not installed (Debian package pulseaudio)" >"$status"
    return 0
  fi
  export PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" HOME="$dir/home" XDG_CONFIG_HOME="$dir/home"
  unset PULSE_SERVER
  if ! pulseaudio --daemonize=yes --exit-idle-time=-1 -n --use-pid-file=yes --disallow-exit=no \
      --log-target=file:"$dir/daemon.log" --log-level=notice \
      --load="module-null-sink sink_name=test sink_properties=device.description=Test-Output" \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/runtime/native" \
      >"$dir/start.log" 2>&1; then
    echo "skip: pulseaudio would not start here: $(tail -n 3 "$dir/start.log" "$dir/daemon.log" 2>/dev/null | tr '\n' ' ')" >"$status"
    return 0
  fi
  export PULSE_SERVER="unix:$dir/runtime/native"
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! pactl info >/dev/null 2>&1; then
    echo "skip: pulseaudio started but did not answer: $(tail -n 3 "$dir/daemon.log" 2>/dev/null | tr '\n' ' ')" >"$status"
    stop "$dir"
    return 0
  fi
  pactl set-default-sink test
  pactl set-default-source test.monitor
  # An idle null sink renders in two-second blocks, so a stream that starts waits up to two
  # seconds; a quiet low-latency stream keeps it running like a sound card.
  pacat --playback --latency-msec=20 --raw --format=s16le --rate=44100 --channels=2 \
    --client-name=keep-alive /dev/zero >/dev/null 2>&1 &
  echo $! >"$dir/keepalive.pid"
  echo ok >"$status"
}

stop() {
  local dir=$1
  if [ -f "$dir/keepalive.pid" ]; then
    kill "$(cat "$dir/keepalive.pid")" 2>/dev/null || true
    rm -f "$dir/keepalive.pid"
  fi
  local pidfile="$dir/runtime/pid"
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  PULSE_SERVER="unix:$dir/runtime/native" pactl exit >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
}

case "${1:-}" in
  start) start "$2" ;;
  stop) stop "$2" ;;
  run)
    shift
    dir=$(mktemp -d)
    start "$dir"
    if [ "$(cat "$dir/status")" != ok ]; then cat "$dir/status" >&2; rm -rf "$dir"; exit 1; fi
    PULSE_SERVER="unix:$dir/runtime/native" PULSE_RUNTIME_PATH="$dir/runtime" "$@"
    rc=$?
    stop "$dir"
    rm -rf "$dir"
    exit $rc
    ;;
  *) echo "usage: $0 start DIR | stop DIR | run COMMAND..." >&2; exit 2 ;;
esac
