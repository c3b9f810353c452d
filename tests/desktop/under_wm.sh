#!/usr/bin/env bash
# Runs one command on a display of its own under a window manager, as a user's desktop
# has them: a fresh Xvfb screen of 1600x1200 on a free display number, openbox on it, and
# the command with DISPLAY set and QT_QPA_PLATFORM=xcb, so that where windows open, which
# one lies on top and which one has the focus are decided as on a real desktop. The
# display and the window manager end with the command; its exit status is the script's.
#
# usage: under_wm.sh <command> [<arguments>...]
# Exit status 77 (skipped) when Xvfb, openbox, xprop or xdotool is missing, except under CI
# (CI=true), where ./build.sh has installed them and a missing one fails.
set -euo pipefail

if [ "$#" -lt 1 ]; then
  echo "usage: under_wm.sh <command> [<arguments>...]" >&2
  exit 2
fi

for tool in Xvfb openbox xprop xdotool; do
  if ! command -v "$tool" >/dev/null; then
    if [ "${CI:-}" = true ]; then
      echo "$tool not found: under CI (CI=true) this test must run (./build.sh installs it)" >&2
      exit 1
    fi
    echo "SKIPPED: $tool is not installed (./build.sh installs it)"
    exit 77
  fi
done

scratch="$(mktemp -d)"
xvfb_pid="" wm_pid="" command_pid="" watcher_pid=""
cleanup() {
  # Only the processes this script started, by their ids.
  for pid in $watcher_pid $command_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $watcher_pid $command_pid $wm_pid $xvfb_pid; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

# wait_for <polls> <command...>: true once the command succeeds, polled every 0.1 s.
wait_for() {
  local polls="$1"
  shift
  until "$@"; do
    polls=$((polls - 1))
    [ "$polls" -gt 0 ] || return 1
    sleep 0.1
  done
}

# The display: Xvfb picks a free number and writes it when it is ready, so tests that run
# at the same time each get their own.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
if ! wait_for 300 grep -q '[0-9]' "$scratch/display"; then
  echo "FAILED: Xvfb did not start: $(cat "$scratch/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=":$(head -1 "$scratch/display")"
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
if ! wait_for 300 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'; then
  echo "FAILED: openbox did not start: $(cat "$scratch/openbox.log")" >&2
  exit 1
fi
# A script that is killed (a test time-out) runs no trap: this watcher then ends the
# display and the window manager (the command's windows end with them).
script_pid=$$
(
  exec >/dev/null 2>&1 </dev/null
  while kill -0 "$script_pid"; do sleep 1; done
  kill "$wm_pid" "$xvfb_pid"
  sleep 2
  rm -rf "$scratch"
) &
watcher_pid=$!

export QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER
status=0
"$@" &
command_pid=$!
wait "$command_pid" || status=$?
command_pid=""
exit "$status"
