#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop's own screen saver and idle lock, the real daemons from Debian's packages in a session of their
# own, with the idle time set to one minute: the program (on a clock sped up twentyfold, so the 30-minute
# time limit gives the result 90 s after the start) starts a test; idle past the minute during the test the
# screen is neither blanked nor locked; after the result (and one move of the mouse), idle past the minute,
# it is. Run by x11-session.sh --no-wm, which gives the display and the session bus.
#
#   desktop_idle.sh DESKTOP KOMPTEST      DESKTOP: mate, cinnamon, gnome, xscreensaver
#
# MATE's own screen saver (mate-screensaver) and xscreensaver's say whether they blanked the screen;
# Cinnamon's and GNOME's blank from their shells (not installed here: hundreds of packages), on the
# session manager's word that the session is idle, so there the session manager's presence is read.
# GNOME's session manager learns of idleness from its shell (not run here): there what the session
# manager holds is read, during the test and after.
set -euo pipefail
desktop=$1
program=$2
work=$(mktemp -d)
pids=()
wrapper=
# The program is ended by its own process id, never through faketime's wrapper: a wrapper signalled itself
# leaves its semaphore and shared memory in /dev/shm, and a later wrapper given the same pid cannot start.
# It ends by itself once its program has; the test fails if it left them. Every daemon is asked to end
# and killed after 3 s.
cleanup() {
  local status=$? pid
  for pid in "${pids[@]}"; do
    pkill -TERM -P "$pid" 2>/dev/null && [ "$pid" = "$wrapper" ] && continue
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  if [ -n "$wrapper" ]; then
    local path left=()
    for path in "/dev/shm/sem.faketime_sem_$wrapper" "/dev/shm/faketime_shm_$wrapper"; do
      [ -e "$path" ] && left+=("$path")
    done
    if [ ${#left[@]} -gt 0 ]; then
      echo "FAIL $desktop: faketime's wrapper left ${left[*]}"
      rm -f "${left[@]}"
      status=1
    fi
  fi
  exit "$status"
}
trap cleanup EXIT
fail() {
  echo "FAIL $desktop: $*"
  for log in "$work"/*.log; do
    echo "--- $(basename "$log")"
    grep -v WARNING "$log" | tail -15
  done
  exit 1
}
start=$(date +%s)
at() { echo "$(($(date +%s) - start)) s"; }

# A system bus of the session's own (this machine runs none): the session managers and xscreensaver's
# helper will not start without one. No logind answers on it.
cat >"$work/system.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
    <allow own="*"/><allow user="*"/></policy>
</busconfig>
EOF
dbus-daemon --config-file="$work/system.conf" --nofork >"$work/system-bus.log" 2>&1 &
pids+=($!)
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/system_bus_socket
for _ in $(seq 50); do [ -S "$work/system_bus_socket" ] && break; sleep 0.1; done

# The desktop's settings in a file of the session's own, which every one of its programs reads.
export GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"

owned() {
  [ "$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null)" = "(true,)" ]
}
wait_for_name() {
  for _ in $(seq 300); do
    owned "$1" && return 0
    sleep 0.1
  done
  fail "$1 never appeared on the session bus"
}
# idle_inhibited: whether the session manager says the session's idle is inhibited (flag 8).
idle_inhibited() {
  gdbus call --session --dest org.gnome.SessionManager --object-path /org/gnome/SessionManager \
    --method org.gnome.SessionManager.IsInhibited 8 2>/dev/null
}

# inhibitors: how many inhibitors the session manager holds.
inhibitors() {
  gdbus call --session --dest org.gnome.SessionManager --object-path /org/gnome/SessionManager \
    --method org.gnome.SessionManager.GetInhibitors 2>/dev/null | grep -o "/org/gnome/SessionManager/Inhibitor[0-9]*" | wc -l
}
# presence_idle: whether the session manager has marked the session idle (its presence status 3).
presence_idle() {
  [ "$(gdbus call --session --dest org.gnome.SessionManager --object-path /org/gnome/SessionManager/Presence \
    --method org.freedesktop.DBus.Properties.Get org.gnome.SessionManager.Presence status 2>/dev/null)" = "(<uint32 3>,)" ]
}
# A session of the session manager's own whose one required component (Cinnamon's wants one) is a
# program that waits, in place of a shell, a panel and a window manager.
session_file() {
  export XDG_DATA_HOME=$work/data
  mkdir -p "$XDG_CONFIG_HOME/$1-session/sessions" "$XDG_DATA_HOME/applications"
  printf '[Desktop Entry]\nType=Application\nName=komptest-wait\nExec=sleep 600\nX-GNOME-AutoRestart=false\n' \
    >"$XDG_DATA_HOME/applications/komptest-wait.desktop"
  printf '[%s]\nName=komptest\nRequiredComponents=komptest-wait;\n' "$2" >"$XDG_CONFIG_HOME/$1-session/sessions/komptest.session"
}

observes_idle=true
case $desktop in
cinnamon)
  gsettings set org.cinnamon.desktop.session idle-delay 60
  session_file cinnamon "Cinnamon Session"
  cinnamon-session --session=komptest >"$work/session.log" 2>&1 &
  pids+=($!)
  wait_for_name org.gnome.SessionManager
  blanked() { presence_idle; }
  ;;
gnome)
  gsettings set org.gnome.desktop.session idle-delay 60
  session_file gnome "GNOME Session"
  gnome-session --builtin --disable-acceleration-check --session=komptest >"$work/session.log" 2>&1 &
  pids+=($!)
  wait_for_name org.gnome.SessionManager
  # GNOME's proxy of org.freedesktop.ScreenSaver, which passes an inhibit on to the session manager.
  /usr/libexec/gsd-screensaver-proxy >"$work/proxy.log" 2>&1 &
  pids+=($!)
  wait_for_name org.freedesktop.ScreenSaver
  # gnome-session learns of idleness from the shell's idle monitor (mutter, not run here): its inhibitors
  # alone are read.
  blanked() { return 1; }
  observes_idle=false
  ;;
xscreensaver)
  export HOME=$work/home
  mkdir -p "$HOME"
  # As root (the tests' user) xscreensaver blanks but does not lock.
  printf 'timeout: 0:01:00\nlock: True\nlockTimeout: 0:00:00\nmode: blank\nsplash: False\n' >"$HOME/.xscreensaver"
  # xscreensaver starts its systemd helper itself, which serves org.freedesktop.ScreenSaver and will not
  # run without logind's sleep lock.
  /usr/bin/python3 "$(dirname "$0")/logind_standin.py" >"$work/logind.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.freedesktop.login1 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  xscreensaver -no-splash >"$work/saver.log" 2>&1 &
  pids+=($!)
  wait_for_name org.freedesktop.ScreenSaver
  blanked() { xscreensaver-command -time 2>/dev/null | grep -qE 'screen (blanked|locked)'; }
  ;;
mate)
  gsettings set org.mate.session idle-delay 1
  gsettings set org.mate.session required-components-list "[]"
  gsettings set org.mate.session default-session "[]"
  gsettings set org.mate.screensaver idle-activation-enabled true
  gsettings set org.mate.screensaver lock-enabled true
  gsettings set org.mate.screensaver lock-delay 0
  gsettings set org.mate.screensaver mode blank-only
  mate-session >"$work/session.log" 2>&1 &
  pids+=($!)
  wait_for_name org.gnome.SessionManager
  mate-screensaver --no-daemon >"$work/saver.log" 2>&1 &
  pids+=($!)
  wait_for_name org.mate.ScreenSaver
  blanked() { mate-screensaver-command -q 2>/dev/null | grep -q 'is active'; }
  ;;
*)
  echo "usage: desktop_idle.sh mate|cinnamon|gnome|xscreensaver KOMPTEST" >&2
  exit 2
  ;;
esac
echo "$desktop: the desktop's daemons run ($(at))"

QT_QPA_PLATFORM=xcb faketime -f '+0 x20' "$program" >"$work/program.log" 2>&1 &
wrapper=$!
pids+=("$wrapper")
for _ in $(seq 200); do
  xdotool search --class '^komptest$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --class '^komptest$' >/dev/null 2>&1 || fail "no window"
sleep 2
blanked && fail "blanked before the test began: the timeout is not what was set"
# The keyboard is on "Вариант 1" in a session with no window manager.
xdotool key space
started=$(date +%s)
echo "$desktop: a test started ($(at)); the session manager: idle inhibited $(idle_inhibited), inhibitors $(inhibitors)"
if owned org.gnome.SessionManager; then
  for _ in $(seq 50); do [ "$(idle_inhibited)" = "(true,)" ] && break; sleep 0.1; done
  [ "$(idle_inhibited)" = "(true,)" ] || fail "the session manager's idle is not inhibited during the test"
fi
# Idle past the minute: 75 s with no input.
while [ $(($(date +%s) - started)) -lt 75 ]; do
  blanked && fail "blanked or locked $(($(date +%s) - started)) s into the test"
  sleep 1
done
echo "$desktop: 75 idle seconds into the test, not blanked ($(at))"
# The time limit's result comes 90 s after the start on the program's clock.
while [ $(($(date +%s) - started)) -lt 95 ]; do sleep 1; done
echo "$desktop: after the result: idle inhibited $(idle_inhibited), inhibitors $(inhibitors)"
if owned org.gnome.SessionManager; then
  { [ "$(idle_inhibited)" = "(false,)" ] && [ "$(inhibitors)" -eq 0 ]; } ||
    fail "the session manager still holds $(inhibitors) inhibitors after the result"
fi
if ! $observes_idle; then
  echo "PASS $desktop: held for 75 idle seconds of a test (the daemon's own inhibit state), released at the result"
  exit 0
fi
xdotool mousemove_relative 1 1
moved=$(date +%s)
while ! blanked; do
  # A minute's timeout, with room for a loaded machine (seen: 60 to 71 s).
  [ $(($(date +%s) - moved)) -lt 150 ] || fail "not blanked 150 idle seconds after the result"
  sleep 1
done
echo "PASS $desktop: not blanked for 75 idle seconds of a test; blanked $(($(date +%s) - moved)) idle seconds after the result"
