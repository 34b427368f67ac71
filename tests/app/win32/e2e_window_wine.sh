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

readonly adapter=e2e0 mac=02:4d:56:00:00:2a address=192.168.77.10 host=morvale-e2e
# Wine draws Chinese under a Chinese locale only.
export LC_ALL=zh_CN.UTF-8
work=$(mktemp -d)
stop_wine() { WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 </dev/null || true; }
finish() {
    stop_wine
    vd_stop
    rm -rf "$work"
}
trap finish EXIT
# A wine server started outside would show the program the machine outside.
stop_wine

# The machine the program will describe.
mount --make-rprivate /
ip link set lo up
ip link add "$adapter" index 7 address "$mac" type veth peer name "${adapter}peer" index 5
ip link set "${adapter}peer" up
ip addr add "$address/24" dev "$adapter"
ip link set "$adapter" up
hostname "$host"
printf '127.0.0.1 localhost\n%s %s\n' "$address" "$host" >"$work/hosts"
mount --bind "$work/hosts" /etc/hosts

e2e_start_page_server e2e-wine "$server" "$port" "$pages" "$work/server.out"

vd_start
"$top/scripts/wine-run.sh" "$prefix" "$program" >"$work/program.out" 2>&1 &
program_pid=$!
vd_track "$program_pid"

fail() {
    echo "e2e-wine: $*" >&2
    echo "--- program output:" >&2
    cat "$work/program.out" >&2 || true
    exit 1
}

# Wine may take a while to bring its desktop up the first time.
wid=$(vd_find_window 60) || fail "no window titled Morvale appeared"
# Wine draws the Windows frame itself (see wine-run.sh): the outer size is the
# program's own, frame, title bar and menu bar included.
read -r _ _ outer_w outer_h <<<"$(vd_frame "$wid")"
[[ "$outer_w x $outer_h" == "511 x 371" ]] || fail "outer size is $outer_w x $outer_h, not 511 x 371"
vd_get_all "$wid" || fail "could not run the command by keyboard"

# Reads the focused box: select from the start to the end (Wine's edit control has
# no Ctrl+A), copy, and take the clipboard. A box with nothing to copy leaves the
# marker that was put there first. Keys wait while the command runs, so they
# arrive in order; only the copy's arrival at the clipboard is waited for.
readonly nothing='<nothing copied>'
readonly copy_wait_s=5
read_focused_box() {
    printf '%s' "$nothing" | xclip -selection clipboard -i >/dev/null 2>&1
    local deadline=$((SECONDS + copy_wait_s)) text=
    until [[ $text == "$nothing" ]] || ((SECONDS >= deadline)); do
        text=$(xclip -selection clipboard -o 2>/dev/null || true)
        [[ $text == "$nothing" ]] || sleep 0.1
    done
    xdotool key ctrl+Home ctrl+shift+End ctrl+c
    deadline=$((SECONDS + copy_wait_s)) text=$nothing
    while ((SECONDS < deadline)); do
        text=$(xclip -selection clipboard -o 2>/dev/null || true)
        [[ $text != "$nothing" ]] && break
        sleep 0.2
    done
    printf '%s' "$text"
}

# From 按钮3 two Tabs reach 编辑框1; the boxes follow in focus order.
declare -A shown
tab() { xdotool key Tab; sleep 0.15; }
tab; tab
shown[编辑框1]=$(read_focused_box); tab
shown[编辑框2]=$(read_focused_box); tab
shown[编辑框6]=$(read_focused_box); tab; tab; tab
shown[编辑框5]=$(read_focused_box); tab
shown[编辑框3]=$(read_focused_box); tab; tab
shown[编辑框9]=$(read_focused_box); tab
shown[编辑框11]=$(read_focused_box); tab
shown[编辑框4]=$(read_focused_box)

failures=0
expect() {
    local box=$1 wanted=$2
    if [[ ${shown[$box]} != "$wanted" ]]; then
        echo "e2e-wine: $box shows '${shown[$box]}', expected '$wanted'" >&2
        failures=$((failures + 1))
    fi
}
expect 编辑框1 "你的外网IP地址是：203.0.113.7"
expect 编辑框2 "您的内网IP地址是:$address"
expect 编辑框6 "您的IP属地：广东省深圳市 电信"
expect 编辑框4 "您的主机名:$host"
expect 编辑框9 "MAC地址:02-4D-56-00-00-2A"
expect 编辑框5 "$nothing"
expect 编辑框3 "$nothing"
expect 编辑框11 "网卡名称:$adapter"
((failures == 0)) || fail "$failures boxes differ"

if [[ -n $screenshot ]]; then
    # Tab on to 按钮3, so that the picture shows the window as the command left it.
    tab
    sleep 0.5
    vd_screenshot "$wid" "$screenshot"
fi

# A left press on the background moves the window as the title bar would. The
# client area's bottom-left corner is background, clear of every control.
read -r before_x before_y _ _ <<<"$(vd_frame "$wid")"
read -r client_x client_y _ client_h <<<"$(vd_client "$wid")"
press_x=$((client_x + 4)) press_y=$((client_y + client_h - 6))
xdotool mousemove "$press_x" "$press_y" mousedown 1
sleep 0.3
xdotool mousemove $((press_x + 20)) $((press_y + 15))
sleep 0.3
xdotool mousemove $((press_x + 40)) $((press_y + 30))
sleep 0.3
xdotool mouseup 1
sleep 0.5
read -r after_x after_y _ _ <<<"$(vd_frame "$wid")"
[[ "$((after_x - before_x)),$((after_y - before_y))" == "40,30" ]] ||
    fail "dragging the background moved the window by $((after_x - before_x)),$((after_y - before_y)), not 40,30"

# Esc closes the window; the program ends with status 0.
vd_activate "$wid" || fail "window lost the focus"
xdotool key Escape
for _ in $(seq 150); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "Esc did not end the program"
status=0
wait "$program_pid" || status=$?
((status == 0)) || fail "the program ended with status $status after Esc"

# Without a display no window can be made: the start-up fault ends the program
# with -1, seen here as 255, and names the cause where no box can show it. The
# wine server and its desktop, which belong to the display, go first.
stop_wine
status=0
env -u DISPLAY "$top/scripts/wine-run.sh" "$prefix" "$program" >"$work/program.out" 2>&1 || status=$?
((status == 255)) || fail "without a display the program ended with status $status, not 255"
grep -q '载入启动窗口失败' "$work/program.out" || fail "the start-up fault did not name its cause"
echo "e2e-wine: all boxes as expected; Esc ended the program with status 0, the start-up fault with 255"
