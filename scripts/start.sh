#!/usr/bin/env bash
# Builds Morvale and opens its window. Run `bash scripts/setup.sh` once first (as
# root) on a fresh machine; this script runs it again, which is quick when nothing
# is missing.
#
# With a display, the window opens there and the script ends when it is closed.
# Without one (a server, a container), the program runs on a virtual display
# instead: the script presses "一键获取所有信息" by keyboard, saves a screenshot of
# the filled window, prints where it is, and closes the program.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
if [[ $(id -u) == 0 ]]; then
    bash scripts/setup.sh
fi
cmake --preset default >/dev/null
cmake --build --preset default --target morvale morvale-lookupd
build=$top/build/default
program=$build/src/app/morvale

# The lookup service answers the program's lookups; start it for this session
# when nothing answers on its address yet.
lookupd=$build/server/morvale-lookupd
# shellcheck source=virtual_display.sh
source "$top/scripts/virtual_display.sh"
trap vd_stop EXIT
if [[ -x $lookupd ]] && ! (exec 3<>/dev/tcp/127.0.0.1/8600) 2>/dev/null; then
    lookupd_args=(--listen 127.0.0.1:8600)
    database=$top/.cache/ip2region/ip2region.db
    [[ -f $database ]] && lookupd_args+=(--ip2region "$database")
    "$lookupd" "${lookupd_args[@]}" >/dev/null &
    vd_track $!
fi

has_display() {
    if [[ -n ${WAYLAND_DISPLAY:-} ]]; then
        return 0
    fi
    [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1
}

if has_display; then
    status=0
    "$program" || status=$?
    exit "$status"
fi

echo "start: no display here; running Morvale on a virtual display instead."
vd_start
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
"$program" &
program_pid=$!
vd_track "$program_pid"
wid=$(vd_find_window 30) || { echo "start: the window did not appear" >&2; exit 1; }
vd_get_all "$wid"
sleep 2  # the lookups run on loopback; give them a moment
shot=$build/morvale-screenshot.png
vd_screenshot "$wid" "$shot"
echo "start: ran \"一键获取所有信息\"; screenshot of the filled window: $shot"
vd_close_with_escape "$wid" "$program_pid" 30 || echo "start: the program did not end on Esc" >&2
