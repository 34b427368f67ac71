#!/usr/bin/env bash
# Start-up time and peak memory of morvale beside the floor of any Qt Widgets
# program (one empty 511 x 371 window), in alternating runs under Xvfb:
#
#   bash bench/startup.sh [BUILD_DIR] [RUNS]     (default: build/default, 15 runs each)
#
# Each run is timed from exec to the first top-level window being mapped, on a
# virtual display without a window manager; the program is then given half a second to paint and stopped, and its peak RSS is
# read from the kernel. Prints every run, the medians and the ratios.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/default}
runs=${2:-15}
timer="$build/bench/morvale_bench_map_timer"
floor="$build/bench/morvale_bench_minimal_window"
app="$build/src/app/morvale"
for program in "$timer" "$floor" "$app"; do
  [ -x "$program" ] || { echo "startup: $program is not built" >&2; exit 1; }
done

# shellcheck source=../scripts/virtual_display.sh
source "$top/scripts/virtual_display.sh"
results=$(mktemp)
runtime=$(mktemp -d)
cleanup() {
  vd_stop
  rm -f "$results"
  rm -rf "$runtime"
}
trap cleanup EXIT

# A display of our own without a window manager: the time to map is the program's
# and the X server's alone.
vd_start --bare
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime

# One unmeasured run of each warms the page cache and the font cache.
"$timer" "$floor" >/dev/null
"$timer" "$app" >/dev/null

for run in $(seq "$runs"); do
  echo "floor $("$timer" "$floor")" >>"$results"
  echo "morvale $("$timer" "$app")" >>"$results"
done

echo "run  program  ms-to-map  peak-rss-KiB"
awk '{ printf "%3d  %-7s  %9.1f  %12d\n", int((NR + 1) / 2), $1, $2, $3 }' "$results"
median() { # median of column $2 for program $1
  awk -v p="$1" -v c="$2" '$1 == p { print $c }' "$results" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
floor_ms=$(median floor 2); app_ms=$(median morvale 2)
floor_rss=$(median floor 3); app_rss=$(median morvale 3)
echo
echo "median time to map:  morvale ${app_ms} ms, floor ${floor_ms} ms, ratio $(awk -v a="$app_ms" -v b="$floor_ms" 'BEGIN { printf "%.2f", a / b }')"
echo "median peak RSS:     morvale ${app_rss} KiB, floor ${floor_rss} KiB, ratio $(awk -v a="$app_rss" -v b="$floor_rss" 'BEGIN { printf "%.2f", a / b }')"
