#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The kiosk session's command (data/kiosk-session) with a stand-in komptest on PATH that ends as each
# case's plan says, run by run: killed by a signal, a non-zero exit, a normal end, a long run. Each case
# checks how many times the program was started and the status the session ended with.
#
#   kiosk_session_test.sh KIOSK-SESSION
set -uo pipefail
session=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The stand-in program: run n does what line n of $PLAN says and logs "run" to $RUNS.
cat >"$work/bin/komptest" <<'PROGRAM'
#!/bin/sh
echo run >>"$RUNS"
action=$(sed -n "$(wc -l <"$RUNS")p" "$PLAN")
case $action in
exit:*) exit "${action#exit:}" ;;
kill:*) kill -s "${action#kill:}" $$ ;;
long-kill:*) sleep 20; kill -s "${action#long-kill:}" $$ ;;
hold) echo $$ >"$RUNS.pid"; exec sleep 60 ;;
esac
exit 99
PROGRAM
# The stand-in screen reader: logs its start and its end.
cat >"$work/bin/orca" <<'READER'
#!/bin/sh
echo started >>"$READER"
trap 'echo ended >>"$READER"; exit 0' TERM
while :; do sleep 0.1; done
READER
chmod +x "$work/bin/komptest" "$work/bin/orca"

failures=0
# check NAME OPTIONS "PLAN" RUNS STATUS [READER-LOG]: PLAN is one action per run, separated by spaces.
check() {
    local name=$1 options=$2 plan=$3 runs=$4 status=$5 reader=${6-}
    local dir=$work/$name
    mkdir -p "$dir"
    tr ' ' '\n' <<<"$plan" >"$dir/plan"
    : >"$dir/runs"
    local prefix=()
    # Long runs pass on a sped-up clock: 20 s of the program's sleep take 0.4 s.
    [[ $plan == *long-kill* ]] && prefix=(faketime -f '+0 x50')
    PATH=$work/bin:$PATH PLAN=$dir/plan RUNS=$dir/runs READER=$dir/reader timeout 60 \
        "${prefix[@]}" "$session" $options >"$dir/out" 2>&1
    local got=$?
    local started
    started=$(wc -l <"$dir/runs")
    local heard=""
    # The reader is sent SIGTERM as the session ends, and takes a moment to go.
    for _ in $(seq 40); do
        [ -f "$dir/reader" ] && heard=$(tr '\n' ' ' <"$dir/reader")
        [ "$heard" = "$reader" ] && break
        sleep 0.05
    done
    if [ "$started" -ne "$runs" ] || [ "$got" -ne "$status" ] || [ "$heard" != "$reader" ]; then
        echo "FAIL $name: started $started times (want $runs), status $got (want $status)," \
            "reader '$heard' (want '$reader')"
        sed 's/^/    /' "$dir/out"
        failures=$((failures + 1))
    else
        echo "PASS $name: started $started times, status $got${reader:+, reader $heard}"
    fi
}

check normal-end "" "exit:0" 1 0
check killed-then-closed "" "kill:KILL kill:SEGV exit:0" 3 0
check non-zero-then-closed "" "exit:1 exit:0" 2 0
check aborted-then-closed "" "kill:ABRT exit:0" 2 0
# Three quick failures in a row end the session with the last status (137: SIGKILL), not a loop.
check always-killed "" "kill:KILL kill:KILL kill:KILL kill:KILL kill:KILL" 3 137
check no-display "" "exit:134 exit:134 exit:134 exit:134" 3 134
# A run that lasted starts the count again.
check long-run-resets-the-count "" "kill:KILL kill:KILL long-kill:KILL kill:KILL kill:KILL exit:0" 6 0
check screen-reader "--screen-reader" "kill:TERM exit:0" 2 0 "started ended "
check screen-reader-gives-up "--screen-reader" "exit:2 exit:2 exit:2" 3 2 "started ended "
check bad-option "--other" "exit:0" 0 2

# The display manager ends the session with SIGTERM: the program ends with it and is not started again.
dir=$work/session-ended
mkdir -p "$dir"
echo hold >"$dir/plan"
: >"$dir/runs"
PATH=$work/bin:$PATH PLAN=$dir/plan RUNS=$dir/runs READER=$dir/reader "$session" --screen-reader >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 100); do
    [ -s "$dir/runs" ] && grep -q started "$dir/reader" 2>/dev/null && break
    sleep 0.05
done
sleep 0.2
kill -TERM "$pid"
wait "$pid"
got=$?
sleep 0.3
left=""
[ -s "$dir/runs.pid" ] && kill -0 "$(cat "$dir/runs.pid")" 2>/dev/null && left=$(cat "$dir/runs.pid")
if [ "$got" -ne 143 ] || [ "$(wc -l <"$dir/runs")" -ne 1 ] || [ "$(tr '\n' ' ' <"$dir/reader")" != "started ended " ]; then
    echo "FAIL session-ended: status $got (want 143), started $(wc -l <"$dir/runs") times (want 1)," \
        "reader '$(tr '\n' ' ' <"$dir/reader")'"
    failures=$((failures + 1))
else
    echo "PASS session-ended: status 143, started once, the program and the reader ended with it"
fi
if [ -n "$left" ]; then
    echo "FAIL session-ended: the program is left running"
    kill "$left"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
