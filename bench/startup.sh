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
results=$(mktemp)
runtime=$(mktemp -d)
cleanup() {
  vd_stop
  rm -f "$results" "$results.painted"
  rm -rf "$runtime"
}
trap cleanup EXIT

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
for name in "${names[@]}"; do
  "$timer" "${program[$name]}" >/dev/null
done

for ((run = 0; run < runs; run++)); do
  for ((i = 0; i < ${#names[@]}; i++)); do
    name=${names[(run + i) % ${#names[@]}]}
    echo "$((run + 1)) $name $("$timer" "${program[$name]}")" >>"$results"
  done
done

echo "run  program  ms-to-map  peak-rss-KiB  ms-to-paint  cpu-ms"
awk '{ printf "%3d  %-7s  %9.1f  %12d  %11.1f  %6.1f\n", $1, $2, $3, $4, $5, $6 }' "$results"

# quantiles NAME COLUMN FILE: "median q1 q3 min max" of one program's column.
quantiles() {
  awk -v p="$1" -v c="$2" '$2 == p { print $c }' "$3" | sort -n | awk '
    function at(q,   i, f) { i = 1 + (NR - 1) * q; f = int(i); return v[f] + (i - f) * (v[f + 1] - v[f]) }
    { v[NR] = $1 }
    END { v[NR + 1] = v[NR]; printf "%g %g %g %g %g\n", at(0.5), at(0.25), at(0.75), v[1], v[NR] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# A run whose first drawing went unseen (-1) has no paint time.
misses=$(awk '$5 < 0' "$results" | wc -l)
awk '$5 >= 0' "$results" >"$results.painted"

# summary NAME COLUMN DIVISOR FILE: "median (q1-q3; min-max)" of one column.
summary() {
  local m q1 q3 lo hi
  read -r m q1 q3 lo hi <<<"$(quantiles "$1" "$2" "$4")"
  awk -v d="$3" -v a="$m" -v b="$q1" -v c="$q3" -v e="$lo" -v f="$hi" \
    'BEGIN { printf "%.1f (%.1f-%.1f; %.1f-%.1f)", a / d, b / d, c / d, e / d, f / d }'
}

echo "Medians, with quartiles and range in brackets:"
printf '%-8s  %-30s  %-30s  %-30s  %-30s\n' program "ms to map" "peak RSS MiB" "ms to first paint" "CPU ms"
declare -A ms rss paint cpu
for name in "${names[@]}"; do
  ms[$name]=$(quantiles "$name" 3 "$results" | cut -d' ' -f1)
  rss[$name]=$(quantiles "$name" 4 "$results" | cut -d' ' -f1)
  paint[$name]=$(quantiles "$name" 5 "$results.painted" | cut -d' ' -f1)
  cpu[$name]=$(quantiles "$name" 6 "$results" | cut -d' ' -f1)
  printf '%-8s  %-30s  %-30s  %-30s  %-30s\n' "$name" "$(summary "$name" 3 1 "$results")" \
    "$(summary "$name" 4 1024 "$results")" "$(summary "$name" 5 1 "$results.painted")" \
    "$(summary "$name" 6 1 "$results")"
done
echo
echo "Ratios of the medians:"
for floor in plain empty; do
  echo "morvale / $floor window: time to map $(ratio "${ms[morvale]}" "${ms[$floor]}")," \
    "peak RSS $(ratio "${rss[morvale]}" "${rss[$floor]}")," \
    "time to first paint $(ratio "${paint[morvale]}" "${paint[$floor]}"), CPU $(ratio "${cpu[morvale]}" "${cpu[$floor]}")"
done
# Each round's own ratio, which a slow stretch of the machine moves less.
paired=$(awk '{ t[$1, $2] = $3 } END { for (k in t) { split(k, p, SUBSEP); if (p[2] == "morvale") print t[k] / t[p[1], "plain"] } }' \
  "$results" | sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                                                   printf "%.2f (range %.2f-%.2f)", m, v[1], v[NR] }')
echo "morvale / plain window, round by round: time to map $paired"
[ "$misses" -eq 0 ] || echo "($misses runs' first drawing went unseen and are left out of the paint times)"
