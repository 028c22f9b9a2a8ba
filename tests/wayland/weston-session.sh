#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command as a client of a Wayland compositor of its own: weston's headless backend, drawing with
# pixman, with no seat (no keyboard, no pointer), so nothing ever activates a window; with --seat, weston's
# X11 backend in an Xvfb of its own, which gives it a seat. Screenshots are allowed (weston-screenshooter).
# Everything it starts goes when the command ends, fails or this script is killed.
#
#   weston-session.sh [--seat] command [args...]
set -euo pipefail
# shellcheck source=tests/support/session-common.sh
. "$(dirname "$0")/../support/session-common.sh"
seat=false
if [ "${1:-}" = --seat ]; then
  seat=true
  shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--seat] command [args...]" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/komptest-weston.XXXXXX")
weston_pid=""
xvfb_pid=""
# shellcheck disable=SC2317  # run by the traps below
cleanup() {
  local status=$?
  set +e
  for pid in $weston_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  [ "$status" -ne 0 ] && [ -s "$work/weston.log" ] && { echo "--- weston log" >&2; cat "$work/weston.log" >&2; }
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=komptest-weston
backend=headless-backend.so
if $seat; then
  start_xvfb "$work"
  backend=x11-backend.so
fi
setpriv --pdeathsig KILL weston --backend="$backend" --use-pixman --width=1280 --height=1024 \
  --socket="$socket" --idle-time=0 --debug >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 400); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { echo "weston did not start" >&2; exit 1; }
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { echo "weston gave no socket" >&2; exit 1; }

export WAYLAND_DISPLAY="$socket"
export QT_QPA_PLATFORM=wayland
unset DISPLAY
set +e
"$@"
status=$?
set -e
exit $status
