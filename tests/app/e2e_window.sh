#!/usr/bin/env bash
# End to end: the real program on a virtual display with a window manager, its
# lookups answered by the fixture pages on loopback. It runs "一键获取所有信息" by
# keyboard, reads every box back by select-all and copy, and closes with Esc.
#
#   e2e_window.sh <morvale_e2e> <e2e_page_server> <pages folder> <port> [screenshot.png]
#
# Everything runs in fresh network, UTS and mount namespaces made here (root
# needed): a network adapter with a known MAC address and address, a known host
# name, and an /etc/hosts that names it. Nothing leaves the namespace.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../support/e2e_sandbox.sh
source "$here/../support/e2e_sandbox.sh"
e2e_enter_sandbox e2e "$0" "$@"
shift
program=$1 server=$2 pages=$3 port=$4 screenshot=${5:-}
# shellcheck source=../../scripts/virtual_display.sh
source "$here/../../scripts/virtual_display.sh"

readonly adapter=e2e0 mac=02:4d:56:00:00:2a address=192.168.77.10 host=morvale-e2e
work=$(mktemp -d)
finish() {
    vd_stop
    rm -rf "$work"
}
trap finish EXIT

# The machine the program will describe.
mount --make-rprivate /
ip link set lo up
# A veth pair; the adapter shown last (highest index) is ours.
ip link add "$adapter" index 7 address "$mac" type veth peer name "${adapter}peer" index 5
ip link set "${adapter}peer" up
ip addr add "$address/24" dev "$adapter"
ip link set "$adapter" up
hostname "$host"
printf '127.0.0.1 localhost\n%s %s\n' "$address" "$host" >"$work/hosts"
mount --bind "$work/hosts" /etc/hosts

e2e_start_page_server e2e "$server" "$port" "$pages" "$work/server.out"

vd_start
export XDG_RUNTIME_DIR=$work
# Leak reports from the toolkit's libraries would change the exit status.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
"$program" >"$work/program.out" 2>&1 &
program_pid=$!
vd_track "$program_pid"

fail() {
    echo "e2e: $*" >&2
    echo "--- program output:" >&2
    cat "$work/program.out" >&2 || true
    exit 1
}

wid=$(vd_find_window 30) || fail "no window titled Morvale appeared"

# Outer size with frame and title bar.
# The window trims itself once the window manager has reported its frame.
for _ in $(seq 50); do
    read -r _ _ outer_w outer_h <<<"$(vd_frame "$wid")"
    [[ "$outer_w x $outer_h" == "511 x 371" ]] && break
    sleep 0.1
done
[[ "$outer_w x $outer_h" == "511 x 371" ]] || fail "outer size is $outer_w x $outer_h, not 511 x 371"

vd_get_all "$wid" || fail "could not run the command by keyboard"

# Reads the focused box: select all, copy, and take the clipboard. A box with
# nothing to copy leaves the marker that was put there first. Keys wait in the X
# server while a command runs, so they arrive in order; only the copy's arrival
# at the clipboard is waited for, up to a few seconds on a busy machine.
readonly nothing='<nothing copied>'
readonly copy_wait_s=4
read_focused_box() {
    printf '%s' "$nothing" | xclip -selection clipboard -i >/dev/null 2>&1
    # xclip takes the clipboard from its background half; wait until it holds it.
    local deadline=$((SECONDS + copy_wait_s)) text=
    until [[ $text == "$nothing" ]] || ((SECONDS >= deadline)); do
        text=$(xclip -selection clipboard -o 2>/dev/null || true)
        [[ $text == "$nothing" ]] || sleep 0.1
    done
    xdotool key ctrl+a ctrl+c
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
tab() { xdotool key Tab; sleep 0.1; }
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
        echo "e2e: $box shows '${shown[$box]}', expected '$wanted'" >&2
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
expect 编辑框11 "网卡名称:veth ($adapter)"
((failures == 0)) || fail "$failures boxes differ"

if [[ -n $screenshot ]]; then
    # Tab on to 按钮3, so that the picture shows the window as the command left it.
    tab
    sleep 0.3
    vd_screenshot "$wid" "$screenshot"
fi

# A left press on the background or on a label moves the window as the title bar
# would; a press on an edit box only selects in it. Control places are relative to
# the client area below the menu bar, whose top row is found by the colour change
# down the client's left edge, which no control covers.
read -r client_x client_y _ client_h <<<"$(vd_client "$wid")"
below_menu_bar() {
    import -window root -crop "1x$client_h+$((client_x + 2))+$client_y" +repage txt:- |
        awk 'NR == 2 { first = $3 } NR > 2 && $3 != first && !found { split($1, at, /[,:]/); found = at[2] + 1 }
             END { print found }'
}
area_top=$(below_menu_bar)
[[ -n $area_top ]] && ((area_top < client_h / 3)) || fail "found no menu bar above the client area ($area_top)"
area_top=$((client_y + area_top))
# drag_moves <what> <x> <y> <expected dx,dy>: drags from client-area point x,y by
# 40,30 and checks how far the window moved.
drag_moves() {
    local what=$1 before_x before_y after_x after_y
    read -r before_x before_y _ _ <<<"$(vd_frame "$wid")"
    vd_drag $((client_x + $2)) $((area_top + $3)) 40 30
    read -r after_x after_y _ _ <<<"$(vd_frame "$wid")"
    [[ "$((after_x - before_x)),$((after_y - before_y))" == "$4" ]] ||
        fail "dragging $what moved the window by $((after_x - before_x)),$((after_y - before_y)), not $4"
    read -r client_x client_y _ _ <<<"$(vd_client "$wid")"
    area_top=$((area_top + after_y - before_y))
}
# The client area's bottom-left corner is background, clear of every control.
drag_moves "the background" 4 $((client_y + client_h - 6 - area_top)) 40,30
# 标签1 (8,168 112x32) and 编辑框4 (120,168 376x32), pressed in their middles.
drag_moves "标签1" 64 184 40,30
printf '' | xclip -selection primary -i >/dev/null 2>&1
drag_moves "编辑框4" 130 184 0,0
selected=$(xclip -selection primary -o 2>/dev/null || true)
[[ -n $selected && ${shown[编辑框4]} == *"$selected"* ]] ||
    fail "dragging in 编辑框4 selected '$selected', not a part of '${shown[编辑框4]}'"

# Dragging the frame's corner outwards leaves the size as it was.
read -r frame_x frame_y frame_w frame_h <<<"$(vd_frame "$wid")"
vd_drag $((frame_x + frame_w - 1)) $((frame_y + frame_h - 1)) 60 60
for _ in $(seq 30); do
    read -r _ _ outer_w outer_h <<<"$(vd_frame "$wid")"
    [[ "$outer_w x $outer_h" == "511 x 371" ]] && break
    sleep 0.1
done
[[ "$outer_w x $outer_h" == "511 x 371" ]] || fail "dragging the frame resized the window to $outer_w x $outer_h"

# The maximise box (second from the right in openbox's default title bar)
# maximises the window; pressed again, it brings back the fixed size.
maximised() { xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
read -r frame_x frame_y frame_w _ <<<"$(vd_frame "$wid")"
xdotool mousemove $((frame_x + frame_w - 26)) $((frame_y + 10)) click 1
for _ in $(seq 30); do maximised && break; sleep 0.1; done
maximised || fail "the maximise box did not maximise the window"
sleep 0.5  # past the moment at which a wrong take-back would shrink it again
read -r frame_x frame_y frame_w frame_h <<<"$(vd_frame "$wid")"
((frame_w > 511 && frame_h > 371)) || fail "the maximised window is only $frame_w x $frame_h"
xdotool mousemove $((frame_x + frame_w - 26)) $((frame_y + 10)) click 1
for _ in $(seq 30); do
    read -r _ _ outer_w outer_h <<<"$(vd_frame "$wid")"
    ! maximised && [[ "$outer_w x $outer_h" == "511 x 371" ]] && break
    sleep 0.1
done
[[ "$outer_w x $outer_h" == "511 x 371" ]] || fail "restored from maximised, the window is $outer_w x $outer_h"

# Esc closes the window; the program ends with status 0.
vd_close_with_escape "$wid" "$program_pid" 10 || fail "Esc did not end the program"
((vd_exit_status == 0)) || fail "the program ended with status $vd_exit_status after Esc"
echo "e2e: all boxes as expected; drags and sizes as expected; Esc ended the program with status 0"
