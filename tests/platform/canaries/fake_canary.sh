#!/bin/sh
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A stand-in canary for canary.cmake's own test: fake_canary.sh DIR VERSION SHOW_AT HOW CASE prints
# "Qt VERSION" and shows the fault on its SHOW_AT-th run in DIR (0: never), as HOW says: "print" prints
# "fault", "crash" ends by SIGSEGV; other runs print "sound", or nothing where HOW is "mute".
set -eu
runs=$(($(cat "$1/runs" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$1/runs"
echo "Qt $2"
if [ "$runs" = "$3" ]; then
  case "$4" in
    crash) kill -SEGV $$ ;;
    *) echo fault ;;
  esac
elif [ "$4" != mute ]; then
  echo sound
fi
