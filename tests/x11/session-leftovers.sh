#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# x11-session.sh ends what the command leaves running: a command that starts a long-lived child (as a bus
# daemon started for it would be) and returns must not leave that child holding the test's output open,
# which would keep CTest waiting until its timeout.
set -euo pipefail
session=$(dirname "$0")/../support/x11-session.sh
out=$(mktemp)
trap 'rm -f "$out"' EXIT
began=$(date +%s)
timeout 90 "$session" --a11y bash -c 'sleep 300 </dev/null >/dev/null 2>&1 & echo $!' >"$out"
took=$(( $(date +%s) - began ))
child=$(tr -dc '0-9' <"$out")
[ -n "$child" ] || { echo "FAIL: the command did not start its child" >&2; exit 1; }
# Running: neither gone nor a zombie waiting for its new parent to reap it.
running() { [ -e "/proc/$child" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$child/stat" 2>/dev/null; }
for _ in $(seq 20); do running || break; sleep 0.1; done
if running; then
  echo "FAIL: the command's child $child is still running after the session ended" >&2
  kill -KILL "$child"
  exit 1
fi
if [ "$took" -ge 60 ]; then
  echo "FAIL: the session took $took s to end after its command returned" >&2
  exit 1
fi
echo "PASS: the session ended $took s after its command, its child gone"
