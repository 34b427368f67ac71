#!/usr/bin/env bash
# A screen reader's view of the window, end to end: the real program on a virtual
# display with a session bus and the accessibility bus, its lookups answered by
# the fixture pages on loopback. An AT-SPI client (atspi_client.py) walks the
# program's accessible tree and checks every box's name and every label's
# relation; then "一键获取所有信息" runs by keyboard and the client reads each
# box's text through the accessible text interface; Esc closes the program.
#
#   screen_reader.sh <morvale_e2e> <e2e_page_server> <pages folder> <port>
#
# Everything runs in fresh network, UTS, mount and PID namespaces made here (root
# needed), on the machine e2e_window.sh describes; the buses and the services
# they start end with the PID namespace.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../support/e2e_sandbox.sh
source "$here/../../support/e2e_sandbox.sh"
e2e_enter_sandbox_with_pids screen-reader "$0" "$@"
shift
program=$1 server=$2 pages=$3 port=$4
# shellcheck source=../../../scripts/virtual_display.sh
source "$here/../../../scripts/virtual_display.sh"
# shellcheck source=../../../scripts/run_kit.sh
source "$here/../../../scripts/run_kit.sh"
run_kit_begin screen-reader

# The machine the program will describe.
e2e_make_machine "$work"

e2e_start_page_server screen-reader "$server" "$port" "$pages" "$work/server.out"

vd_start
# A desktop session of our own: a home, a runtime folder and a session bus, on
# which the accessibility bus starts when first asked for.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
e2e_start_session_bus screen-reader "$work/session-bus"
export DBUS_SESSION_BUS_ADDRESS=$e2e_session_bus
# What a screen reader does when it starts: switch accessibility on.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
    fail "could not switch accessibility on"

# Leak reports from the toolkit's libraries would change the exit status.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
"$program" >"$work/program.out" 2>&1 &
program_pid=$!
vd_track "$program_pid"
app=$(basename "$program")
# Debian's Python, which has the AT-SPI bindings, whatever python3 is first on the path.
atspi() { /usr/bin/python3 "$here/atspi_client.py" "$@"; }

wid=$(vd_find_window 30) || fail "no window titled Morvale appeared"
atspi names "$app" || fail "the names are not as a screen reader needs them"

vd_get_all "$wid" || fail "could not run the command by keyboard"
atspi texts "$app" \
    "外网IP地址=你的外网IP地址是：203.0.113.7" \
    "内网IP地址=您的内网IP地址是:$e2e_address" \
    "IP属地=您的IP属地：广东省深圳市 电信" \
    "备用外网IP地址=" \
    "备用IP属地=" \
    "主机名=您的主机名:$e2e_host" \
    "网卡名称=网卡名称:veth ($e2e_adapter)" \
    "网卡MAC地址=MAC地址:02-4D-56-00-00-2A" || fail "the boxes do not read as the command wrote them"

vd_close_with_escape "$wid" "$program_pid" 10 || fail "Esc did not end the program"
((vd_exit_status == 0)) || fail "the program ended with status $vd_exit_status after Esc"
echo "screen-reader: every box named and read through AT-SPI; Esc ended the program with status 0"
