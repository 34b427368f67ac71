#!/usr/bin/env bash
# The window end to end under valgrind memcheck: morvale (built with its lookup
# hosts on the e2e port) starts on a virtual display with a window manager, runs
# "一键获取所有信息" by keyboard (two real fetches from the fixture page server on
# loopback, real host queries), and is closed with Esc. Any invalid read or write,
# use of uninitialised memory or definite leak makes memcheck end the program with
# status 99 and fails the run. Only the library allocations listed, each with its
# reason, in tests/valgrind.supp are suppressed.
#
#   valgrind_window.sh <morvale_e2e> <e2e_page_server> <pages folder> <port> <log>
#
# CTest runs it with the arguments the build knows (the test morvale_valgrind_window,
# label valgrind; `ctest --preset valgrind`); root is needed. Runs in fresh network,
# UTS and mount namespaces made here; nothing leaves them.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=support/e2e_sandbox.sh
source "$top/tests/support/e2e_sandbox.sh"
e2e_enter_sandbox valgrind "$0" "$@"
shift
e2e_load_window
(($# == 5)) || { echo "usage: $0 <morvale_e2e> <e2e_page_server> <pages folder> <port> <log>" >&2; exit 2; }
program=$1 server=$2 pages=$3 port=$4 log=$5
# Under memcheck the program runs some twenty times slower than usual.
readonly map_wait_seconds=180 command_wait_seconds=20 exit_wait_seconds=120

# shellcheck source=../scripts/virtual_display.sh
source "$top/scripts/virtual_display.sh"
# shellcheck source=../scripts/run_kit.sh
source "$top/scripts/run_kit.sh"
run_kit_begin valgrind

mount --make-rprivate /
ip link set lo up
e2e_start_page_server valgrind "$server" "$port" "$pages" "$work/server.out"

vd_start
export XDG_RUNTIME_DIR=$work
chmod 700 "$work"
# --child-silent-after-fork: a helper that a library forks and execs (such as a
# D-Bus launcher) is not our program.
valgrind --tool=memcheck --error-exitcode=99 --child-silent-after-fork=yes \
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --suppressions="$top/tests/valgrind.supp" --gen-suppressions=all \
    --log-file="$log" "$program" >"$work/program.out" 2>&1 &
program_pid=$!
vd_track "$program_pid"

# Here a failure shows memcheck's findings rather than the program's output.
fail() {
    echo "valgrind: $*" >&2
    grep -E 'ERROR SUMMARY|definitely lost:' "$log" >&2 || true
    echo "valgrind: the full report is $log" >&2
    exit 1
}

wid=$(vd_find_window "$map_wait_seconds") || fail "no window titled Morvale appeared"
vd_get_all "$wid" || fail "could not run the command by keyboard"
sleep "$command_wait_seconds"

# Proof that the command ran under memcheck: 编辑框1, reached by Tab from 按钮3 along
# the focus order, shows the address cut from the fixture page. Select all and copy
# read it back.
vd_activate "$wid" || fail "window lost the focus"
for name in "${e2e_focus_order[@]}"; do
    xdotool key Tab
    sleep 0.5
    [[ $name != 编辑框1 ]] || break
done
xdotool key ctrl+a ctrl+c
sleep 1
shown=$(xclip -selection clipboard -o 2>/dev/null || true)
[[ $shown == "你的外网IP地址是：203.0.113.7" ]] || fail "编辑框1 shows '$shown' after the command"
vd_close_with_escape "$wid" "$program_pid" "$exit_wait_seconds" || fail "Esc did not end the program"
((vd_exit_status == 99)) && fail "memcheck found errors"
((vd_exit_status == 0)) || fail "the program ended with status $vd_exit_status"
grep -E 'ERROR SUMMARY|definitely lost:|suppressed:' "$log" | sed 's/^==[0-9]*== */  /'
echo "valgrind: the window's end-to-end run is clean under memcheck"
