#!/usr/bin/env bash
# Start-up time and peak memory of morvale.exe beside its floor, in alternating
# runs under Wine on a virtual display:
#
#   bash bench/startup_wine.sh [BUILD_DIR] [RUNS]   (default: build/windows, 21 runs each)
#
# Build first: cmake --build --preset windows --target morvale morvale_bench_plain_window
# morvale_bench_map_timer. MORVALE_PROGRAM=<path to a morvale.exe> measures that
# program instead of the build's (an older build, say) against the same floor.
#
# The floor is morvale_bench_plain_window.exe (bench/win32/plain_window.cpp), the
# same window in plain USER32: the same sixteen controls, captions, menus, title,
# icon, size and font, no picture, no network or host library, no logic.
#
# Both run in one Wine prefix of their own with one wine server, started before
# the first run and kept warm (with its desktop and services) until the last, as
# on a Windows machine where the system is already up. Each run is timed from the
# exec of wine to the program's window being mapped on the X display, and to the
# first drawing into it; the program is given half a second to settle and then
# stopped, and its peak RSS (the Windows process, Wine's loader included, which
# is the same for both) is read from the kernel. The two programs take turns, the
# one to go first alternating from round to round. Prints every run, each
# program's median with its quartiles and range, and the ratios of the medians.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build/windows}" && pwd)
runs=${2:-21}
timer="$build/bench/win32/morvale_bench_map_timer"
declare -A program=(
  [morvale]="${MORVALE_PROGRAM:-$build/src/app/morvale.exe}"
  [plain]="$build/bench/win32/morvale_bench_plain_window.exe"
)
names=(morvale plain)
for path in "$timer" "${program[@]}"; do
  [ -e "$path" ] || { echo "startup-wine: $path is not built" >&2; exit 1; }
done
wine=$(command -v wine) || { echo "startup-wine: wine is not installed" >&2; exit 1; }

prefix=$build/wineprefix-bench
# The same environment as the tests' (scripts/wine-run.sh), and a Chinese locale
# as the program's users have: Wine draws the Chinese captions only under one.
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=zh_CN.UTF-8
unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

# shellcheck source=../scripts/virtual_display.sh
source "$top/scripts/virtual_display.sh"
results=$(mktemp)
cleanup() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
  vd_stop
  rm -f "$results" "$results.painted"
}
trap cleanup EXIT

# A display of our own without a window manager: the time to map is the program's,
# Wine's and the X server's alone.
vd_start --bare
# A server started afresh on this display (its desktop process draws on it), made
# with the prefix on the first run.
wineserver -k >/dev/null 2>&1 </dev/null || true
"$top/scripts/wine-run.sh" "$prefix" cmd /c exit >/dev/null 2>&1 </dev/null

# Two unmeasured runs of each warm the page cache, the font cache and Wine.
for _ in 1 2; do
  for name in "${names[@]}"; do
    "$timer" "$wine" "${program[$name]}" >/dev/null
  done
done

for ((run = 0; run < runs; run++)); do
  for ((i = 0; i < ${#names[@]}; i++)); do
    name=${names[(run + i) % ${#names[@]}]}
    echo "$((run + 1)) $name $("$timer" "$wine" "${program[$name]}")" >>"$results"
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
echo "morvale / plain window: time to map $(ratio "${ms[morvale]}" "${ms[plain]}")," \
  "peak RSS $(ratio "${rss[morvale]}" "${rss[plain]}")," \
  "time to first paint $(ratio "${paint[morvale]}" "${paint[plain]}"), CPU $(ratio "${cpu[morvale]}" "${cpu[plain]}")"
# Each round's own ratio, which a slow stretch of the machine moves less.
paired=$(awk '{ t[$1, $2] = $3 } END { for (k in t) { split(k, p, SUBSEP); if (p[2] == "morvale") print t[k] / t[p[1], "plain"] } }' \
  "$results" | sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                                                   printf "%.2f (range %.2f-%.2f)", m, v[1], v[NR] }')
echo "morvale / plain window, round by round: time to map $paired"
# The fastest run of each, which the other loads of a shared machine move least.
fastest() { awk -v p="$1" '$2 == p { print $3 }' "$results" | sort -n | head -n1; }
echo "morvale / plain window, fastest runs: time to map $(ratio "$(fastest morvale)" "$(fastest plain)")"
[ "$misses" -eq 0 ] || echo "($misses runs' first drawing went unseen and are left out of the paint times)"
