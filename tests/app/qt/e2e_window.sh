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
# shellcheck source=../../support/e2e_sandbox.sh
source "$here/../../support/e2e_sandbox.sh"
e2e_enter_sandbox e2e "$0" "$@"
shift
program=$1 server=$2 pages=$3 port=$4 screenshot=${5:-}
# shellcheck source=../../../scripts/virtual_display.sh
source "$here/../../../scripts/virtual_display.sh"
# shellcheck source=../../../scripts/run_kit.sh
source "$here/../../../scripts/run_kit.sh"
run_kit_begin e2e

# The machine the program will describe.
e2e_make_machine "$work"

e2e_start_page_server e2e "$server" "$port" "$pages" "$work/server.out"

vd_start
export XDG_RUNTIME_DIR=$work
# Leak reports from the toolkit's libraries would change the exit status.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
"$program" >"$work/program.out" 2>&1 &
program_pid=$!
vd_track "$program_pid"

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

# Every box read back by select all and copy.
e2e_read_boxes ctrl+a
e2e_check_boxes e2e "veth ($e2e_adapter)" || fail "the boxes do not show what the command wrote"

if [[ -n $screenshot ]]; then
    # Tab on to 按钮3, so that the picture shows the window as the command left it.
    e2e_tab
    sleep 0.3
    vd_screenshot "$wid" "$screenshot"
else
    e2e_tab
fi

# A lookup host that redirects to itself for ever: the window comes back.
e2e_looping_round e2e "$wid" "$server" "$port" "$pages" "$work/looping.out" "veth ($e2e_adapter)" ctrl+a ||
    fail "the window did not survive a looping lookup host"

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
# 标签1 pressed in its middle, and 编辑框4 in the middle of its left end.
read -r left top width height <<<"$(e2e_place 标签1)"
drag_moves "标签1" $((left + width / 2)) $((top + height / 2)) 40,30
printf '' | xclip -selection primary -i >/dev/null 2>&1
read -r left top width height <<<"$(e2e_place 编辑框4)"
drag_moves "编辑框4" $((left + 10)) $((top + height / 2)) 0,0
selected=$(xclip -selection primary -o 2>/dev/null || true)
[[ -n $selected && ${e2e_shown[编辑框4]} == *"$selected"* ]] ||
    fail "dragging in 编辑框4 selected '$selected', not a part of '${e2e_shown[编辑框4]}'"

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
