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
# running PID: whether the process runs (a zombie waiting for its parent to reap it does not).
running() {
    [ -r "/proc/$1/stat" ] && [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ]
}
# Nothing the stand-ins started outlives the test.
cleanup() {
    # shellcheck disable=SC2013  # one process id a line
    for pid in $(cat "$work"/*/reader "$work"/*/runs.pid 2>/dev/null); do
        running "$pid" && kill "$pid"
    done
    rm -rf "$work"
}
trap cleanup EXIT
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
# The stand-in screen reader logs its process id and waits to be ended. It goes on under another name
# at once, so that a real screen reader's tests elsewhere on the machine never take it for a running Orca.
cat >"$work/bin/orca" <<'READER'
#!/bin/sh
echo $$ >>"$READER"
exec sleep 120
READER
chmod +x "$work/bin/komptest" "$work/bin/orca"

failures=0
# readers DIR: how the stand-in readers started in a case stand: "1 started, 0 running".
readers() {
    local started=0 left=0
    # shellcheck disable=SC2013  # one process id a line
    for pid in $(cat "$1/reader" 2>/dev/null); do
        started=$((started + 1))
        running "$pid" && left=$((left + 1))
    done
    echo "$started started, $left running"
}

# check NAME OPTIONS "PLAN" RUNS STATUS [READERS]: PLAN is one action per run, separated by spaces.
check() {
    local name=$1 options=$2 plan=$3 runs=$4 status=$5 reader=${6-"0 started, 0 running"}
    local dir=$work/$name
    mkdir -p "$dir"
    tr ' ' '\n' <<<"$plan" >"$dir/plan"
    : >"$dir/runs"
    local prefix=()
    # Long runs pass on a sped-up clock: 20 s of the program's sleep take 0.4 s.
    [[ $plan == *long-kill* ]] && prefix=(faketime -f '+0 x50')
    # shellcheck disable=SC2086  # the options, one word each, or none
    PATH=$work/bin:$PATH PLAN=$dir/plan RUNS=$dir/runs READER=$dir/reader timeout 60 \
        "${prefix[@]}" "$session" $options >"$dir/out" 2>&1
    local got=$?
    local started
    started=$(wc -l <"$dir/runs")
    local heard
    # The reader is sent SIGTERM as the session ends, and takes a moment to go.
    for _ in $(seq 40); do
        heard=$(readers "$dir")
        [ "$heard" = "$reader" ] && break
        sleep 0.05
    done
    if [ "$started" -ne "$runs" ] || [ "$got" -ne "$status" ] || [ "$heard" != "$reader" ]; then
        echo "FAIL $name: started $started times (want $runs), status $got (want $status)," \
            "readers: $heard (want $reader)"
        sed 's/^/    /' "$dir/out"
        failures=$((failures + 1))
    else
        echo "PASS $name: started $started times, status $got, readers: $heard"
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
check screen-reader "--screen-reader" "kill:TERM exit:0" 2 0 "1 started, 0 running"
check screen-reader-gives-up "--screen-reader" "exit:2 exit:2 exit:2" 3 2 "1 started, 0 running"
check bad-option "--other" "exit:0" 0 2

# The display manager ends the session with SIGTERM: the program ends with it and is not started again.
dir=$work/session-ended
mkdir -p "$dir"
echo hold >"$dir/plan"
: >"$dir/runs"
PATH=$work/bin:$PATH PLAN=$dir/plan RUNS=$dir/runs READER=$dir/reader "$session" --screen-reader >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 100); do
    [ -s "$dir/runs" ] && [ -s "$dir/reader" ] && break
    sleep 0.05
done
sleep 0.2
kill -TERM "$pid"
wait "$pid"
got=$?
for _ in $(seq 40); do
    [ "$(readers "$dir")" = "1 started, 0 running" ] && break
    sleep 0.05
done
left=""
[ -s "$dir/runs.pid" ] && kill -0 "$(cat "$dir/runs.pid")" 2>/dev/null && left=$(cat "$dir/runs.pid")
if [ "$got" -ne 143 ] || [ "$(wc -l <"$dir/runs")" -ne 1 ] || [ "$(readers "$dir")" != "1 started, 0 running" ]; then
    echo "FAIL session-ended: status $got (want 143), started $(wc -l <"$dir/runs") times (want 1)," \
        "readers: $(readers "$dir") (want 1 started, 0 running)"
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
