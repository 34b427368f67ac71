#!/usr/bin/env bash
# The program and the session bus: it joins the bus that exists and never starts
# one of its own. The program starts four times on a virtual display, each time
# with a fresh home and runtime folder, and is closed with Esc (status 0):
#   - no bus anywhere and no address set: afterwards no dbus-daemon runs, and
#     nothing was written to the home or the runtime folder;
#   - a bus named by DBUS_SESSION_BUS_ADDRESS: the program is on it;
#   - no address set, the per-user bus in the runtime folder: the program is on it;
#   - no address set, a bus that dbus-launch started earlier for this display:
#     the program is on it, and no second bus is started.
#
#   session_bus.sh <program>
#
# It runs in fresh mount and PID namespaces made here (root needed), with a /tmp
# of its own: only the processes started here are seen, and whatever is left
# running or written there ends with it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../support/e2e_sandbox.sh
source "$here/../../support/e2e_sandbox.sh"
e2e_enter_sandbox_with_pids session-bus "$0" "$@"
shift
program=$1
# shellcheck source=../../../scripts/virtual_display.sh
source "$here/../../../scripts/virtual_display.sh"
# shellcheck source=../../../scripts/run_kit.sh
source "$here/../../../scripts/run_kit.sh"

# How long the program may take to join a bus on a busy machine.
readonly join_wait_s=20

mount --make-rprivate /
# The build tree may itself lie below /tmp (a clone made there, say): the real /tmp
# stays reachable through a private mount point before a fresh one covers it.
program=$(readlink -f "$program")
if [[ $program == /tmp/* ]]; then
    mkdir -p /mnt
    mount --bind /tmp /mnt
    program=/mnt/${program#/tmp/}
fi
mount -t tmpfs tmpfs /tmp
run_kit_begin session-bus
ip link set lo up

# A fresh home and runtime folder for one start, in $home and $runtime.
fresh_folders() {
    home=$(mktemp -d "$work/home.XXXX")
    runtime=$(mktemp -d "$work/runtime.XXXX")
}

# start_program VARIABLE=VALUE...: starts the program with the session bus address
# unset and the given variables set, and waits for its window.
start_program() {
    env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_RUNTIME_DIR="$runtime" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@" "$program" >"$work/program.out" 2>&1 &
    program_pid=$!
    vd_track "$program_pid"
    wid=$(vd_find_window 30) || fail "no window titled Morvale appeared"
}

close_program() {
    vd_activate "$wid" || fail "window lost the focus"
    xdotool key Escape
    for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program_pid" 2>/dev/null && fail "Esc did not end the program"
    local status=0
    wait "$program_pid" || status=$?
    ((status == 0)) || fail "the program ended with status $status after Esc"
}

# on_bus ADDRESS PID: true once a connection of process PID is on the bus.
on_bus() {
    local address=$1 pid=$2 deadline=$((SECONDS + join_wait_s)) name
    while ((SECONDS < deadline)); do
        for name in $(dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.ListNames 2>/dev/null | grep -o '":[0-9.]*"' | tr -d '"'); do
            [[ $(dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
                awk '/uint32/ {print $2}') == "$pid" ]] && return 0
        done
        sleep 0.1
    done
    return 1
}

daemons() { pgrep -c -x dbus-daemon || true; }

vd_start

# No bus anywhere: the program goes without one.
fresh_folders
start_program
close_program
leftover=$(pgrep -a -x dbus-daemon; pgrep -a -x dbus-launch) || true
[[ -z $leftover ]] || fail "a bus was started and outlived the program: $leftover"
written=$(find "$home" "$runtime" -mindepth 1)
[[ -z $written ]] || fail "the program wrote to disk: $written"

# A bus named in the environment.
fresh_folders
e2e_start_session_bus session-bus "$work/named-bus"
start_program DBUS_SESSION_BUS_ADDRESS="$e2e_session_bus"
on_bus "$e2e_session_bus" "$program_pid" || fail "the program is not on the bus its environment names"
close_program

# The per-user bus in the runtime folder, found without an address.
fresh_folders
e2e_start_session_bus session-bus "$runtime/bus"
start_program
on_bus "$e2e_session_bus" "$program_pid" || fail "the program is not on the per-user bus"
close_program

# A bus that dbus-launch started for this display before the program.
fresh_folders
machine_id=$(cat /var/lib/dbus/machine-id 2>/dev/null || cat /etc/machine-id 2>/dev/null || true)
[[ -n $machine_id ]] || fail "this machine has no machine id, which a bus for a display is registered under"
launched=$(HOME="$work" dbus-launch --autolaunch="$machine_id" --sh-syntax --close-stderr </dev/null) ||
    fail "dbus-launch could not start a bus for the display"
address=$(sed -n "s/^DBUS_SESSION_BUS_ADDRESS='\(.*\)';\$/\1/p" <<<"$launched")
before=$(daemons)
start_program
on_bus "$address" "$program_pid" || fail "the program is not on the bus started for its display"
close_program
[[ $(daemons) == "$before" ]] || fail "the program started a bus of its own beside the display's"

echo "session-bus: no bus of its own where none exists; on the bus that exists in each of three ways"
