#!/usr/bin/env bash
# Builds Morvale and runs every test:
#   ./scripts/test.sh           the Linux suite, then the Windows suite under Wine
#   ./scripts/test.sh PRESET    one suite: default, asan, portable-text, windows
#                               (see CMakePresets.json)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
# shellcheck source=run_kit.sh
source "$top/scripts/run_kit.sh"

run_suite() {
    local preset=$1
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    local status=0
    ctest --preset "$preset" || status=$?
    if [[ $preset == windows ]]; then
        # The build tree's wine server stays up between the tests; end it with them.
        stop_wine "$top/build/windows/wineprefix"
    fi
    return "$status"
}

if (($# == 0)); then
    bash scripts/setup.sh windows
    run_suite default
    run_suite windows
else
    if [[ $1 == windows ]]; then bash scripts/setup.sh windows; else bash scripts/setup.sh; fi
    run_suite "$1"
fi
