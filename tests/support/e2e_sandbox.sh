# Shared steps of the window's end-to-end scripts; source it, don't run it.
#
#   e2e_enter_sandbox NAME "$0" "$@"   re-runs the calling script inside fresh
#       network, UTS and mount namespaces (root needed) with --inside as its first
#       argument; inside, it returns and the caller drops that argument.
#   e2e_start_page_server NAME SERVER PORT PAGES LOG
#       starts the fixture page server on loopback and waits until it is ready.
# Both expect scripts/virtual_display.sh to be sourced (vd_track).

e2e_enter_sandbox() {
    local name=$1 script=$2
    shift 2
    [[ ${1:-} == --inside ]] && return 0
    if [[ $(id -u) != 0 ]]; then
        echo "$name: needs root, to make the network namespace it runs in" >&2
        exit 1
    fi
    exec unshare --net --uts --mount --fork -- "$script" --inside "$@"
}

e2e_start_page_server() {
    local name=$1 server=$2 port=$3 pages=$4 log=$5
    "$server" "$port" "$pages" >"$log" 2>&1 &
    vd_track $!
    for _ in $(seq 100); do grep -q ready "$log" && return 0; sleep 0.05; done
    echo "$name: page server did not start" >&2
    exit 1
}
