# shellcheck shell=bash
# Helpers for running Morvale on a virtual display (Xvfb with the openbox window
# manager), driving it by keyboard and mouse and taking screenshots. Sourced by
# scripts/start.sh, scripts/package-check.sh, bench/startup.sh and the window's
# end-to-end scripts; every process started here is ended by vd_stop, by its
# process id.

vd_pids=()
# The exit status that vd_close_with_escape saw.
vd_exit_status=

# vd_start [--bare]: starts Xvfb on a free display and exports DISPLAY; then the
# openbox window manager on it, unless --bare asks for the display alone. The
# server does not reset when its last client leaves, so programs may come and go.
vd_start() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
    vd_pids+=($!)
    local tries=0
    while [[ ! -s $fdfile ]]; do
        ((++tries > 100)) && { echo "virtual display: Xvfb did not start" >&2; rm -f "$fdfile"; return 1; }
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    [[ ${1:-} == --bare ]] && return 0
    openbox >/dev/null 2>&1 &
    vd_pids+=($!)
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((++tries > 100)) && { echo "virtual display: openbox did not start" >&2; return 1; }
        sleep 0.1
    done
}

# vd_track <pid>: ends <pid> too when vd_stop runs.
vd_track() { vd_pids+=("$1"); }

# vd_stop: ends every process started or tracked here, newest first.
vd_stop() {
    local i
    for ((i = ${#vd_pids[@]} - 1; i >= 0; i--)); do
        kill "${vd_pids[i]}" 2>/dev/null || true
    done
    for ((i = ${#vd_pids[@]} - 1; i >= 0; i--)); do
        wait "${vd_pids[i]}" 2>/dev/null || true
    done
    vd_pids=()
}

# vd_find_window <seconds>: prints the id of the visible window titled "Morvale".
vd_find_window() {
    local deadline=$((SECONDS + $1)) wid
    while ((SECONDS < deadline)); do
        wid=$(xdotool search --onlyvisible --name '^Morvale$' 2>/dev/null | head -n1)
        [[ -n $wid ]] && { echo "$wid"; return 0; }
        sleep 0.2
    done
    return 1
}

# vd_activate <wid>: gives the window the keyboard focus and waits until it has it.
vd_activate() {
    local tries=0
    xdotool windowactivate "$1" 2>/dev/null || true
    until [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; do
        ((++tries > 50)) && { echo "virtual display: window $1 does not take the focus" >&2; return 1; }
        sleep 0.1
        xdotool windowactivate "$1" 2>/dev/null || true
    done
    sleep 0.2
}

# vd_client <wid>: prints "x y width height" of the window without its frame, in
# screen coordinates.
vd_client() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                             /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

# vd_frame <wid>: prints "x y width height" of the window with its frame.
vd_frame() {
    local x y w h left right top bottom extents
    read -r x y w h <<<"$(vd_client "$1")"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# vd_screenshot <wid> <file.png>: saves the window with its frame as PNG.
vd_screenshot() {
    local x y w h
    read -r x y w h <<<"$(vd_frame "$1")"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
}

# vd_drag <x> <y> <dx> <dy>: presses the left button at screen point x,y, moves
# the pointer by dx,dy in two steps and lets go, with pauses a window manager
# notices.
vd_drag() {
    local x=$1 y=$2 dx=$3 dy=$4
    xdotool mousemove "$x" "$y" mousedown 1
    sleep 0.3
    xdotool mousemove $((x + dx / 2)) $((y + dy / 2))
    sleep 0.3
    xdotool mousemove $((x + dx)) $((y + dy))
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
}

# vd_close_with_escape <wid> <pid> <seconds>: presses Esc in the window and waits
# up to <seconds> for process <pid> (a child of this shell) to end. Sets
# vd_exit_status to its exit status; fails, leaving it running, when it outlives
# the wait or the window cannot be given the focus.
vd_close_with_escape() {
    local wid=$1 pid=$2 tenths=$(($3 * 10))
    vd_exit_status=
    vd_activate "$wid" || return 1
    xdotool key Escape
    while kill -0 "$pid" 2>/dev/null && ((tenths-- > 0)); do
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { echo "virtual display: Esc did not end process $pid" >&2; return 1; }
    vd_exit_status=0
    wait "$pid" || vd_exit_status=$?
}

# vd_get_all <wid>: runs "一键获取所有信息" by keyboard. The focus starts on 按钮1,
# and Shift+Tab from there wraps round to 按钮3.
vd_get_all() {
    vd_activate "$1" || return 1
    xdotool key shift+Tab
    sleep 0.2
    xdotool key space
}
