#!/usr/bin/env bash
# Start-up time and peak memory of morvale beside two floors, in alternating runs
# under Xvfb:
#
#   bash bench/startup.sh [BUILD_DIR] [RUNS]     (default: build/default, 21 runs each)
#
# The floors: morvale_bench_plain_window, the same window in plain Qt (the same
# sixteen controls, captions, menus, title and size; no picture, no network or
# host library, no logic), against which the goal is set; and
# morvale_bench_minimal_window, one empty window of that size, the floor of any Qt
# Widgets program, for reference.
#
# Each run is timed from exec to the first top-level window being mapped, and to
# the first drawing into it (its first paint); the program is then given half a
# second to settle and stopped, and its peak RSS is read from the kernel. Every
# round runs the three programs once, in an order that rotates from round to
# round. Prints every run, each program's median with its quartiles and range, and
# the ratios of the medians.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/default}
runs=${2:-21}
timer="$build/bench/morvale_bench_map_timer"
declare -A program=(
    [morvale]="$build/src/app/morvale"
    [plain]="$build/bench/morvale_bench_plain_window"
    [empty]="$build/bench/morvale_bench_minimal_window"
)
names=(morvale plain empty)
for path in "$timer" "${program[@]}"; do
    [ -x "$path" ] || { echo "startup: $path is not built" >&2; exit 1; }
done

# shellcheck source=../scripts/virtual_display.sh
source "$top/scripts/virtual_display.sh"
# shellcheck source=startup_kit.sh
source "$top/bench/startup_kit.sh"
# shellcheck source=../scripts/run_kit.sh
source "$top/scripts/run_kit.sh"
# The display and the scratch folder end with the script.
run_kit_begin startup
results=$work/results
runtime=$work/runtime
mkdir -m 700 "$runtime"

# A display of our own without a window manager: the time to map is the program's
# and the X server's alone.
vd_start --bare

# A session bus of our own, as every desktop has one: Qt's accessibility bridge
# asks it whether a screen reader runs, in all three programs alike. Where no bus
# can be found, morvale goes without one while the Qt programs would start one;
# this keeps the programs equal. It starts no services (no service folders).
cat >"$runtime/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:path=$runtime/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$runtime/bus.conf" --nofork --nosyslog </dev/null >/dev/null 2>&1 &
vd_track $!
for _ in $(seq 100); do
    [ -S "$runtime/bus" ] && break
    sleep 0.1
done
[ -S "$runtime/bus" ] || { echo "startup: the session bus did not start" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus

# One unmeasured run of each warms the page cache and the font cache.
startup_rounds 1 "$runs" "$timer"
startup_report plain empty
startup_unseen
