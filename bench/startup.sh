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
# Each run is timed from exec to the first top-level window being mapped; the
# program is then given half a second to paint and stopped, and its peak RSS is
# read from the kernel. Every round runs the three programs once, in an order that
# rotates from round to round. Prints every run, each program's median with its
# quartiles and range, and the ratios of the medians.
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
  rm -f "$results"
  rm -rf "$runtime"
}
trap cleanup EXIT

# A display of our own without a window manager: the time to map is the program's
# and the X server's alone.
vd_start --bare
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime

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

echo "run  program  ms-to-map  peak-rss-KiB"
awk '{ printf "%3d  %-7s  %9.1f  %12d\n", $1, $2, $3, $4 }' "$results"

# quantiles NAME COLUMN: "median q1 q3 min max" of one program's column.
quantiles() {
  awk -v p="$1" -v c="$2" '$2 == p { print $c }' "$results" | sort -n | awk '
    function at(q,   i, f) { i = 1 + (NR - 1) * q; f = int(i); return v[f] + (i - f) * (v[f + 1] - v[f]) }
    { v[NR] = $1 }
    END { v[NR + 1] = v[NR]; printf "%g %g %g %g %g\n", at(0.5), at(0.25), at(0.75), v[1], v[NR] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo
printf '%-8s  %-36s  %-40s\n' program "ms to map: median (quartiles; range)" "peak RSS MiB: median (quartiles; range)"
declare -A ms rss
for name in "${names[@]}"; do
  read -r m q1 q3 lo hi <<<"$(quantiles "$name" 3)"
  read -r rm rq1 rq3 rlo rhi <<<"$(quantiles "$name" 4)"
  ms[$name]=$m rss[$name]=$rm
  printf '%-8s  %-36s  %-40s\n' "$name" \
    "$(printf '%.1f (%.1f-%.1f; %.1f-%.1f)' "$m" "$q1" "$q3" "$lo" "$hi")" \
    "$(awk -v a="$rm" -v b="$rq1" -v c="$rq3" -v d="$rlo" -v e="$rhi" \
      'BEGIN { printf "%.1f (%.1f-%.1f; %.1f-%.1f)", a / 1024, b / 1024, c / 1024, d / 1024, e / 1024 }')"
done
echo
echo "morvale / plain window: time to map $(ratio "${ms[morvale]}" "${ms[plain]}"), peak RSS $(ratio "${rss[morvale]}" "${rss[plain]}")"
echo "morvale / empty window: time to map $(ratio "${ms[morvale]}" "${ms[empty]}"), peak RSS $(ratio "${rss[morvale]}" "${rss[empty]}")"
