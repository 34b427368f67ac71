#!/usr/bin/env bash
# End to end on Windows' terms: the real Windows program under Wine on a virtual
# display with a window manager, its lookups answered by the fixture pages on
# loopback. It runs "一键获取所有信息" by keyboard, reads every box back by
# selecting and copying, moves the window by its background, closes with Esc
# (status 0), and starts once more without a display, which ends in the
# start-up fault (status 255).
#
#   e2e_window_wine.sh <prefix> <morvale_e2e.exe> <e2e_page_server> <pages folder> <port> [screenshot.png]
#
# Everything runs in fresh network, UTS and mount namespaces made here (root
# needed): a network adapter with a known MAC address and address, a known host
# name, and an /etc/hosts that names it. Wine's server starts inside them, so
# the program sees that machine. Nothing leaves the namespace.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$here/../../..
# shellcheck source=../../support/e2e_sandbox.sh
source "$top/tests/support/e2e_sandbox.sh"
e2e_enter_sandbox e2e-wine "$0" "$@"
shift
prefix=$1 program=$2 server=$3 pages=$4 port=$5 screenshot=${6:-}
# shellcheck source=../../../scripts/virtual_display.sh
source "$top/scripts/virtual_display.sh"

# Wine draws Chinese under a Chinese locale only.
export LC_ALL=zh_CN.UTF-8
# shellcheck source=../../../scripts/run_kit.sh
source "$top/scripts/run_kit.sh"
run_kit_begin e2e-wine "$prefix"
# A wine server started outside would show the program the machine outside.
stop_wine "$prefix"

# The machine the program will describe.
e2e_make_machine "$work"

e2e_start_page_server e2e-wine "$server" "$port" "$pages" "$work/server.out"

vd_start
"$top/scripts/wine-run.sh" "$prefix" "$program" >"$work/program.out" 2>&1 &
program_pid=$!
vd_track "$program_pid"

# Wine may take a while to bring its desktop up the first time.
wid=$(vd_find_window 60) || fail "no window titled Morvale appeared"
# Wine draws the Windows frame itself (see wine-run.sh): the outer size is the
# program's own, frame, title bar and menu bar included.
read -r _ _ outer_w outer_h <<<"$(vd_frame "$wid")"
[[ "$outer_w x $outer_h" == "511 x 371" ]] || fail "outer size is $outer_w x $outer_h, not 511 x 371"
vd_get_all "$wid" || fail "could not run the command by keyboard"

# Every box read back by selecting from the start to the end (Wine's edit control
# has no Ctrl+A) and copying; Wine is given a little longer for each step.
e2e_tab_pause=0.15 e2e_copy_wait_s=5
e2e_read_boxes ctrl+Home ctrl+shift+End
# Wine's adapter description is the Linux interface name.
e2e_check_boxes e2e-wine "$e2e_adapter" || fail "the boxes do not show what the command wrote"

if [[ -n $screenshot ]]; then
    # Tab on to 按钮3, so that the picture shows the window as the command left it.
    e2e_tab
    sleep 0.5
    vd_screenshot "$wid" "$screenshot"
else
    e2e_tab
fi

# A lookup host that redirects to itself for ever: the window comes back.
e2e_looping_round e2e-wine "$wid" "$server" "$port" "$pages" "$work/looping.out" "$e2e_adapter" \
    ctrl+Home ctrl+shift+End || fail "the window did not survive a looping lookup host"

# A left press on the background moves the window as the title bar would. The
# client area's bottom-left corner is background, clear of every control.
read -r before_x before_y _ _ <<<"$(vd_frame "$wid")"
read -r client_x client_y _ client_h <<<"$(vd_client "$wid")"
vd_drag $((client_x + 4)) $((client_y + client_h - 6)) 40 30
read -r after_x after_y _ _ <<<"$(vd_frame "$wid")"
[[ "$((after_x - before_x)),$((after_y - before_y))" == "40,30" ]] ||
    fail "dragging the background moved the window by $((after_x - before_x)),$((after_y - before_y)), not 40,30"

# Esc closes the window; the program ends with status 0.
vd_close_with_escape "$wid" "$program_pid" 15 || fail "Esc did not end the program"
((vd_exit_status == 0)) || fail "the program ended with status $vd_exit_status after Esc"

# Without a display no window can be made: the start-up fault ends the program
# with -1, seen here as 255, and names the cause where no box can show it. The
# wine server and its desktop, which belong to the display, go first.
stop_wine "$prefix"
status=0
env -u DISPLAY "$top/scripts/wine-run.sh" "$prefix" "$program" >"$work/program.out" 2>&1 || status=$?
((status == 255)) || fail "without a display the program ended with status $status, not 255"
grep -q '载入启动窗口失败' "$work/program.out" || fail "the start-up fault did not name its cause"
echo "e2e-wine: all boxes as expected; Esc ended the program with status 0, the start-up fault with 255"
