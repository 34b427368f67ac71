#!/usr/bin/env bash
# Runs a Windows program of the build under Wine on a virtual display of its own
# (Xvfb with openbox), in a Wine prefix kept for the tests that show windows:
#
#   wine_gui.sh PREFIX PROGRAM.exe [ARGUMENTS...]
#
# The prefix's wine server is ended before and after, so that the desktop and
# clipboard process Wine starts belongs to this display; CTest runs such tests
# one at a time (RESOURCE_LOCK wine_gui). The locale stays whatever the caller
# set (the window tests run under one whose code page is not 936).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$1
shift
# shellcheck source=../../../scripts/virtual_display.sh
source "$here/../../../scripts/virtual_display.sh"

# shellcheck source=../../../scripts/run_kit.sh
source "$here/../../../scripts/run_kit.sh"
run_kit_begin wine-gui "$prefix"
stop_wine "$prefix"
vd_start
status=0
"$here/../../../scripts/wine-run.sh" "$prefix" "$@" || status=$?
exit "$status"
