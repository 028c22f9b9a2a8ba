#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The window of a process as the window manager sees it: waits until the window manager manages a
# top-level window of process PID and has mapped it, and prints its id. With --close it then asks the
# window manager to close that window, as its close button does, and waits until the process has ended
# (the exit code is for its parent to collect). Fails after TIMEOUT seconds (default 10; 0 looks once), or at once if the
# process ends first. Runs inside an x11-session.sh session, or any display with an EWMH window manager.
#
#   x11-window.sh [--close] PID [TIMEOUT]
set -euo pipefail

close=false
if [ "${1:-}" = "--close" ]; then
  close=true
  shift
fi
[[ $# -ge 1 && $# -le 2 ]] || { echo "usage: $0 [--close] PID [TIMEOUT]" >&2; exit 2; }
pid=$1
timeout=${2:-10}
deadline=$(( $(date +%s%N) + timeout * 1000000000 ))

# A process that has ended, even one its parent has not yet collected, has no more windows to wait for.
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}
# The window manager's client list, with the process id each client announces (_NET_WM_PID): the first
# window of the process on it that is also on the screen.
managed_window() {
  local id
  for id in $(wmctrl -lp 2>/dev/null | awk -v pid="$pid" '$3 == pid { print $1 }'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo "$id"; return; }
  done
}

window=""
while :; do
  window=$(managed_window || true)
  [ -n "$window" ] && break
  running || { echo "x11-window: process $pid ended without a window" >&2; exit 1; }
  [ "$(date +%s%N)" -lt "$deadline" ] || { echo "x11-window: no window of process $pid" >&2; exit 1; }
  sleep 0.05
done
echo "$window"
$close || exit 0

wmctrl -i -c "$window"
deadline=$(( $(date +%s%N) + timeout * 1000000000 ))
while running; do
  [ "$(date +%s%N)" -lt "$deadline" ] || {
    echo "x11-window: process $pid did not end after its window $window was closed" >&2
    exit 1
  }
  sleep 0.05
done
