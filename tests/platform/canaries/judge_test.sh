#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# canary.cmake's verdicts, on a stand-in canary whose fault shows on a chosen run: a fault that shows in
# some runs only still counts as shown on a version listed as having it, and only five runs without it say
# "fixed". judge_test.sh CANARY_CMAKE FAKE_CANARY
set -euo pipefail
judge=$1
fake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# name | version | known | the run that shows the fault (0: never) | how | crash on | exit | runs | words
while IFS='|' read -r name version known show_at how crash status runs words; do
  [ -n "$name" ] || continue
  rm -f "$work/runs"
  set +e
  output=$(cmake "-DPROGRAM=$fake,$work,$version,$show_at,$how" -DCASE=case -DFAULT=the-fault \
    -DWORKAROUND=file.cpp "-DKNOWN=$known" "-DCRASH=$crash" -DTIMEOUT=10 -P "$judge" 2>&1)
  got=$?
  set -e
  ran=$(cat "$work/runs")
  # CMake folds a long message over lines.
  flat=$(tr -s ' \n' '  ' <<<"$output")
  if [ "$((got != 0))" != "$status" ] || [ "$ran" != "$runs" ] || ! grep -Eq "$words" <<<"$flat"; then
    echo "FAIL $name: exit $got, $ran runs (wanted $([ "$status" = 1 ] && echo failure || echo success)," \
      "$runs runs, /$words/):"
    printf '    %s\n' "${output//$'\n'/$'\n'    }"
    failures=$((failures + 1))
  else
    echo "ok   $name: $ran runs, exit $got"
  fi
done <<'TABLE'
fault-at-once|6.4.2|6.4,6.8|1|print|OFF|0|1|still has the-fault, as known
fault-in-the-fourth-run|6.8.2|6.4,6.8|4|print|OFF|0|4|still has the-fault, as known
fault-in-the-fifth-run|6.8.2|6.4,6.8|5|print|OFF|0|5|still has the-fault, as known
never-on-the-first-listed|6.4.3|6.4,6.8|0|print|OFF|1|5|Qt fixed the-fault: .*not shown in 5 runs
never-on-the-last-listed|6.11.1|6.4,6.8,6.11|0|print|OFF|1|5|Qt fixed the-fault: .*not shown in 5 runs
crash-in-the-third-run|6.4.2|6.4|3|crash|ON|0|3|ended by .*still has the-fault
crash-not-the-fault-without-crash|6.4.2|6.4|1|crash|OFF|1|1|could not tell
unlisted-sound|6.11.2|6.4,6.8|0|print|OFF|0|1|does not show the-fault \(not known for 6.11
unlisted-fault|6.11.2|6.4,6.8|1|print|OFF|0|1|has the-fault too
cannot-tell|6.4.2|6.4|0|mute|OFF|1|1|could not tell
TABLE
[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
