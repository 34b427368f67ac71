# shellcheck shell=bash
# What every script that runs a program for a test or a check shares; source it,
# don't run it.
#
#   stop_wine PREFIX [--wait]
#       ends the wine server of the Wine prefix PREFIX, if one runs; with --wait,
#       waits until it has gone.
#   run_kit_begin NAME [WINE_PREFIX]
#       makes the scratch folder $work and defines `fail MESSAGE...`, which says
#       "NAME: MESSAGE", shows the program's output ($work/program.out, where the
#       script keeps it) and exits with 1. On exit the wine server of WINE_PREFIX
#       (when given) and the virtual display (when scripts/virtual_display.sh is
#       sourced) are ended and $work is removed.

stop_wine() {
    WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 </dev/null || true
    if [[ ${2-} == --wait ]]; then
        WINEPREFIX=$1 wineserver -w >/dev/null 2>&1 </dev/null || true
    fi
}

run_kit_begin() {
    run_kit_name=$1
    run_kit_wine_prefix=${2-}
    work=$(mktemp -d)
    trap run_kit_finish EXIT
}

run_kit_finish() {
    [[ -z $run_kit_wine_prefix ]] || stop_wine "$run_kit_wine_prefix"
    if declare -F vd_stop >/dev/null; then vd_stop; fi
    rm -rf "$work"
}

fail() {
    echo "$run_kit_name: $*" >&2
    if [[ -f $work/program.out ]]; then
        echo "--- program output:" >&2
        cat "$work/program.out" >&2
    fi
    exit 1
}
