# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the test sessions (x11-session.sh, weston-session.sh) start alike; sourced, not run.

# The desktop's settings are the session's own, kept in memory: the user's store (dconf) is shared by
# every session of the user, and the accessibility bus keeps its screen reader switch there, so one
# session's switch turned on would reach every other session running beside it.
export GSETTINGS_BACKEND=memory

# start_xvfb WORK: a new Xvfb (1280x1024, -noreset) on a free display number it picks itself, ended by the
# kernel should the session's script be killed outright; sets xvfb_pid and exports DISPLAY. Its log is
# WORK/xvfb.log.
start_xvfb() {
  local work=$1
  # Xvfb writes the display number it chose to the descriptor given by -displayfd once it accepts clients.
  setpriv --pdeathsig KILL Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
  DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  export DISPLAY
}
