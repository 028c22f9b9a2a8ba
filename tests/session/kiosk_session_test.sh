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
# Deaf to TERM, as a program stuck in a system call would be: the session must not wait for it forever.
hold-deaf) echo $$ >"$RUNS.pid"; trap '' TERM; exec sleep 60 ;;
esac
exit 99
PROGRAM
# The stand-in screen reader logs its process id and waits to be ended. It goes on under another name
# at once, so that a real screen reader's tests elsewhere on the machine never take it for a running Orca.
# With READER_FAILS set, it ends at once with status 1 instead, as an Orca that cannot start would.
cat >"$work/bin/orca" <<'READER'
#!/bin/sh
echo $$ >>"$READER"
[ -z "${READER_FAILS-}" ] || exit 1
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

# signalled NAME SIGNAL STATUS PLAN READERS [kill-reader|reader-fails]: the session (with the screen
# reader) runs the program once; with kill-reader the reader is killed mid-test and must be started
# again; then the display manager's signal ends the session with STATUS, the program and every reader
# with it, and nothing is started again. A display manager starts its sessions with SIGINT at its
# default (a shell's background job would ignore it), hence env --default-signal.
signalled() {
    local name=$1 signal=$2 status=$3 plan=$4 reader=$5 how=${6-}
    local dir=$work/$name
    mkdir -p "$dir"
    echo "$plan" >"$dir/plan"
    : >"$dir/runs"
    local fails=""
    [ "$how" = reader-fails ] && fails=1
    PATH=$work/bin:$PATH PLAN=$dir/plan RUNS=$dir/runs READER=$dir/reader READER_FAILS=$fails \
        env --default-signal=INT,HUP,TERM "$session" --screen-reader >"$dir/out" 2>&1 &
    local pid=$!
    for _ in $(seq 100); do
        [ -s "$dir/runs.pid" ] && [ -s "$dir/reader" ] && break
        sleep 0.05
    done
    local note=""
    if [ "$how" = kill-reader ]; then
        kill -KILL "$(head -1 "$dir/reader")"
        for _ in $(seq 100); do
            [ "$(wc -l <"$dir/reader")" -ge 2 ] && break
            sleep 0.05
        done
        running "$(sed -n 2p "$dir/reader")" || note="the reader was not started again"
    elif [ "$how" = reader-fails ]; then
        for _ in $(seq 100); do
            grep -q 'giving up on the screen reader' "$dir/out" && break
            sleep 0.05
        done
        grep -q 'giving up on the screen reader' "$dir/out" || note="the reader's watch did not give up"
        running "$(cat "$dir/runs.pid")" || note="the test in progress ended with the reader"
    fi
    sleep 0.2
    local sent=$SECONDS
    kill -s "$signal" "$pid"
    wait "$pid"
    local got=$? took=$((SECONDS - sent))
    for _ in $(seq 40); do
        [ "$(readers "$dir")" = "$reader" ] && break
        sleep 0.05
    done
    local program
    program=$(cat "$dir/runs.pid")
    running "$program" && note="${note:+$note; }the program is left running" && kill -KILL "$program"
    # The bounded wait for a program deaf to TERM is 5 s.
    [ "$took" -le 7 ] || note="${note:+$note; }the session took $took s to end"
    if [ "$got" -ne "$status" ] || [ "$(wc -l <"$dir/runs")" -ne 1 ] || [ "$(readers "$dir")" != "$reader" ] ||
        [ -n "$note" ]; then
        echo "FAIL $name: status $got (want $status), started $(wc -l <"$dir/runs") times (want 1)," \
            "readers: $(readers "$dir") (want $reader)${note:+; $note}"
        sed 's/^/    /' "$dir/out"
        failures=$((failures + 1))
    else
        echo "PASS $name: status $got, started once, readers: $(readers "$dir"), all ended in $took s"
    fi
}

# The display manager ends the session with SIGTERM, SIGHUP (its restart) or SIGINT.
signalled session-ended TERM 143 hold "1 started, 0 running"
signalled session-hung-up HUP 129 hold "1 started, 0 running"
signalled session-interrupted INT 130 hold "1 started, 0 running"
for signal in TERM HUP INT; do
    status=$((128 + $(kill -l "$signal")))
    signalled "reader-killed-then-$signal" "$signal" "$status" hold "2 started, 0 running" kill-reader
done
signalled program-deaf-to-TERM TERM 143 hold-deaf "1 started, 0 running"
# A reader that cannot start is given up after three quick failures; the test in progress goes on.
signalled reader-gives-up TERM 143 hold "3 started, 0 running" reader-fails

[ "$failures" -eq 0 ]
