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
# shellcheck source=startup_kit.sh
source "$top/bench/startup_kit.sh"
# shellcheck source=../scripts/run_kit.sh
source "$top/scripts/run_kit.sh"
# The wine server, the display and the scratch folder end with the script.
run_kit_begin startup-wine "$prefix"
results=$work/results

# A display of our own without a window manager: the time to map is the program's,
# Wine's and the X server's alone.
vd_start --bare
# A server started afresh on this display (its desktop process draws on it), made
# with the prefix on the first run.
stop_wine "$prefix"
"$top/scripts/wine-run.sh" "$prefix" cmd /c exit >/dev/null 2>&1 </dev/null

# Two unmeasured runs of each warm the page cache, the font cache and Wine.
startup_rounds 2 "$runs" "$timer" "$wine"
startup_report plain
# The fastest run of each, which the other loads of a shared machine move least.
echo "morvale / plain window, fastest runs: time to map $(startup_ratio "$(startup_fastest morvale)" "$(startup_fastest plain)")"
startup_unseen
