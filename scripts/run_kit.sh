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
#   check_kit_begin NAME
#       starts the counts of a script of checks: `say MESSAGE...` prints
#       "NAME: MESSAGE"; `check TITLE COMMAND...` runs COMMAND with its output in
#       $work/last.log, counts it, says "ok   TITLE" or "FAIL TITLE" and shows that
#       output only on a failure, then runs `check_after` when the script defines
#       one; `check_pass TITLE` and `check_fail TITLE` count a step checked some
#       other way; `check_summary` says "N passed, N failed" and fails when any did.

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

check_kit_begin() {
    check_kit_name=$1
    passed=0
    failed=0
}

say() { printf '%s: %s\n' "$check_kit_name" "$*"; }

check_pass() {
    passed=$((passed + 1))
    say "ok   $1"
}

check_fail() {
    failed=$((failed + 1))
    say "FAIL $1"
}

check() {
    local name=$1
    shift
    if "$@" >"$work/last.log" 2>&1; then
        check_pass "$name"
    else
        check_fail "$name"
        sed 's/^/    | /' "$work/last.log" >&2
    fi
    if declare -F check_after >/dev/null; then check_after; fi
}

check_summary() {
    say "$passed passed, $failed failed"
    ((failed == 0))
}
