# shellcheck shell=bash
# Shared steps of the window's end-to-end scripts; source it, don't run it.
#
#   e2e_enter_sandbox NAME "$0" "$@"   re-runs the calling script inside fresh
#       network, UTS and mount namespaces (root needed) with --inside as its first
#       argument; inside, it returns and the caller drops that argument.
#   e2e_enter_sandbox_with_pids NAME "$0" "$@"
#       the same, in a fresh PID namespace too (with its own /proc): the script
#       sees only the processes started inside, and whatever is left running
#       there ends with it.
#   e2e_start_page_server NAME SERVER PORT PAGES LOG [looping]
#       starts the fixture page server on loopback and waits until it is ready;
#       with "looping" its primary address page redirects to itself.
#   e2e_stop_page_server
#       ends the page server started last and waits for it.
#   e2e_start_session_bus NAME SOCKET
#       starts a session bus (dbus-daemon) listening on the socket path SOCKET,
#       waits until it listens and sets e2e_session_bus to its address.
# Both expect scripts/virtual_display.sh to be sourced (vd_track).
#   e2e_make_machine WORK
#       inside the sandbox, makes the machine the window describes: the adapter,
#       MAC address, address and host name below, and an /etc/hosts (kept in the
#       folder WORK) that names the host.
#   e2e_tab
#       presses Tab and gives the window e2e_tab_pause to follow.
#   e2e_load_window
#       reads the window's description: e2e_focus_order (names in Tab order),
#       e2e_is_box (read-out box name -> 1), e2e_places (name -> place); the
#       helpers below call it themselves.
#   e2e_place CONTROL
#       prints the control's left, top, width and height in the client area.
#   e2e_read_boxes SELECT_KEYS...
#       with the focus on the last control of the focus order (按钮3, where
#       "一键获取所有信息" leaves it), tabs to each read-out box in turn and reads
#       it back: the keys SELECT_KEYS select its whole text, Ctrl+C copies it, and
#       the clipboard gives it. Fills e2e_shown (box name -> text).
# The window's controls, places and focus order come from its description
# (tests/app/described_window.h) as describe_window writes it out, in the file
# that MORVALE_DESCRIBED_WINDOW names.
#   e2e_check_boxes NAME ADAPTER_DESCRIPTION [EXTERNAL_ADDRESS]
#       compares e2e_shown with what that command shows on the machine above, the
#       adapter described as the platform describes it (and the external address
#       the pages give, 203.0.113.7 unless named); says which boxes differ and
#       returns 1 if any does.
#   e2e_looping_round NAME WID SERVER PORT PAGES LOG ADAPTER_DESCRIPTION SELECT_KEYS...
#       with the focus on 按钮3, restarts the page server looping and runs
#       "一键获取所有信息" again: the command still ends, the address box shows its
#       prefix alone, every other box what it showed before, and the looping page
#       was asked for 11 times (the request and ten redirects). Leaves the focus
#       on 按钮3.

# The machine that e2e_make_machine makes.
readonly e2e_adapter=e2e0 e2e_mac=02:4d:56:00:00:2a e2e_address=192.168.77.10 e2e_host=morvale-e2e
# What a read-out box with nothing to copy reads as.
readonly e2e_nothing='<nothing copied>'
# How long the window is given after each Tab, and the longest wait for a copy to
# reach the clipboard (keys wait while a command runs, so they arrive in order;
# only the copy's arrival is waited for). A slower platform may lengthen both.
e2e_tab_pause=0.1
e2e_copy_wait_s=4

e2e_enter_sandbox() { e2e_enter_namespaces "" "$@"; }

e2e_enter_sandbox_with_pids() { e2e_enter_namespaces "--pid --mount-proc" "$@"; }

# e2e_enter_namespaces EXTRA_FLAGS NAME SCRIPT ARGS...
e2e_enter_namespaces() {
    local extra=$1 name=$2 script=$3
    shift 3
    [[ ${1:-} == --inside ]] && return 0
    if [[ $(id -u) != 0 ]]; then
        echo "$name: needs root, to make the network namespace it runs in" >&2
        exit 1
    fi
    # shellcheck disable=SC2086 # the extra flags are words of their own
    exec unshare --net --uts --mount $extra --fork -- "$script" --inside "$@"
}

e2e_start_page_server() {
    local name=$1 server=$2 port=$3 pages=$4 log=$5
    "$server" "$port" "$pages" ${6:+"$6"} >"$log" 2>&1 &
    e2e_page_server_pid=$!
    vd_track $!
    for _ in $(seq 100); do grep -q ready "$log" && return 0; sleep 0.05; done
    echo "$name: page server did not start" >&2
    exit 1
}

e2e_stop_page_server() {
    kill "$e2e_page_server_pid" 2>/dev/null || true
    wait "$e2e_page_server_pid" 2>/dev/null || true
}

e2e_looping_round() {
    local name=$1 wid=$2 server=$3 port=$4 pages=$5 log=$6 description=$7 asked
    shift 7
    e2e_stop_page_server
    e2e_start_page_server "$name" "$server" "$port" "$pages" "$log" looping
    e2e_tab
    vd_get_all "$wid" || return 1
    e2e_read_boxes "$@"
    e2e_check_boxes "$name" "$description" "" || return 1
    e2e_tab
    e2e_stop_page_server
    asked=$(sed -n 's/^looping page asked \([0-9]*\) times$/\1/p' "$log")
    if [[ $asked != 11 ]]; then
        echo "$name: the looping page was asked for ${asked:-an unknown number of} times, not 11" >&2
        return 1
    fi
}

e2e_start_session_bus() {
    local name=$1 socket=$2 address_file
    address_file=$(mktemp)
    dbus-daemon --session --nofork --address="unix:path=$socket" --print-address=3 \
        3>"$address_file" >/dev/null 2>&1 </dev/null &
    vd_track $!
    for _ in $(seq 200); do
        if [[ -s $address_file ]]; then
            e2e_session_bus=$(head -n1 "$address_file")
            rm -f "$address_file"
            return 0
        fi
        sleep 0.05
    done
    rm -f "$address_file"
    echo "$name: the session bus did not start" >&2
    exit 1
}

e2e_make_machine() {
    local work=$1
    mount --make-rprivate /
    ip link set lo up
    # A veth pair; the adapter shown last (highest index) is ours.
    ip link add "$e2e_adapter" index 7 address "$e2e_mac" type veth peer name "${e2e_adapter}peer" index 5
    ip link set "${e2e_adapter}peer" up
    ip addr add "$e2e_address/24" dev "$e2e_adapter"
    ip link set "$e2e_adapter" up
    hostname "$e2e_host"
    printf '127.0.0.1 localhost\n%s %s\n' "$e2e_address" "$e2e_host" >"$work/hosts"
    mount --bind "$work/hosts" /etc/hosts
}

# e2e_tab: moves the focus on by one control.
e2e_tab() {
    xdotool key Tab
    sleep "$e2e_tab_pause"
}

# e2e_read_focused_box SELECT_KEYS...: prints the focused box's text. A box with
# nothing to copy leaves the marker that was put there first.
e2e_read_focused_box() {
    printf '%s' "$e2e_nothing" | xclip -selection clipboard -i >/dev/null 2>&1
    # xclip takes the clipboard from its background half; wait until it holds it.
    local deadline=$((SECONDS + e2e_copy_wait_s)) text=
    until [[ $text == "$e2e_nothing" ]] || ((SECONDS >= deadline)); do
        text=$(xclip -selection clipboard -o 2>/dev/null || true)
        [[ $text == "$e2e_nothing" ]] || sleep 0.1
    done
    xdotool key "$@" ctrl+c
    deadline=$((SECONDS + e2e_copy_wait_s)) text=$e2e_nothing
    while ((SECONDS < deadline)); do
        text=$(xclip -selection clipboard -o 2>/dev/null || true)
        [[ $text != "$e2e_nothing" ]] && break
        sleep 0.2
    done
    printf '%s' "$text"
}

declare -gA e2e_shown=() e2e_is_box=() e2e_places=()
declare -ga e2e_focus_order=()

# Reads the window's description once: e2e_focus_order (names in Tab order),
# e2e_is_box (read-out box name -> 1) and e2e_places (name -> "left top width height").
e2e_load_window() {
    ((${#e2e_focus_order[@]} == 0)) || return 0
    local description=${MORVALE_DESCRIBED_WINDOW:?the window description is not named}
    local line fields
    while IFS= read -r line; do
        IFS='|' read -r -a fields <<<"$line"
        case ${fields[0]} in
        control)
            # control|NAME|KIND|LEFT|TOP|WIDTH|HEIGHT|CAPTION|BOX|SPOKEN NAME|LABEL FOR
            e2e_places[${fields[1]}]="${fields[3]} ${fields[4]} ${fields[5]} ${fields[6]}"
            if [[ ${fields[8]} == 1 ]]; then e2e_is_box[${fields[1]}]=1; fi
            ;;
        focus)
            e2e_focus_order=("${fields[@]:1}")
            ;;
        esac
    done <"$description"
    ((${#e2e_focus_order[@]} > 0)) || { echo "e2e: no focus order in $description" >&2; return 1; }
}

e2e_place() {
    e2e_load_window
    printf '%s\n' "${e2e_places[$1]:?no control $1 in the window description}"
}

e2e_read_boxes() {
    e2e_load_window
    local name last_box=
    for name in "${e2e_focus_order[@]}"; do
        [[ -z ${e2e_is_box[$name]-} ]] || last_box=$name
    done
    # From the last control Tab wraps round to the first; the boxes follow in focus order.
    for name in "${e2e_focus_order[@]}"; do
        e2e_tab
        [[ -n ${e2e_is_box[$name]-} ]] || continue
        e2e_shown[$name]=$(e2e_read_focused_box "$@")
        [[ $name != "$last_box" ]] || break
    done
}

e2e_check_boxes() {
    local name=$1 description=$2 external=${3-203.0.113.7} box failures=0
    local -A wanted=(
        [编辑框1]="你的外网IP地址是：$external"
        [编辑框2]="您的内网IP地址是:$e2e_address"
        [编辑框6]="您的IP属地：广东省深圳市 电信"
        [编辑框4]="您的主机名:$e2e_host"
        [编辑框9]="MAC地址:02-4D-56-00-00-2A"
        [编辑框5]="$e2e_nothing"
        [编辑框3]="$e2e_nothing"
        [编辑框11]="网卡名称:$description"
    )
    for box in "${!wanted[@]}"; do
        if [[ ${e2e_shown[$box]-} != "${wanted[$box]}" ]]; then
            echo "$name: $box shows '${e2e_shown[$box]-}', expected '${wanted[$box]}'" >&2
            failures=$((failures + 1))
        fi
    done
    ((failures == 0))
}
