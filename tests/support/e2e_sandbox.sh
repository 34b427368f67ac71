# Shared steps of the window's end-to-end scripts; source it, don't run it.
#
#   e2e_enter_sandbox NAME "$0" "$@"   re-runs the calling script inside fresh
#       network, UTS and mount namespaces (root needed) with --inside as its first
#       argument; inside, it returns and the caller drops that argument.
#   e2e_enter_sandbox_with_pids NAME "$0" "$@"
#       the same, in a fresh PID namespace too (with its own /proc): the script
#       sees only the processes started inside, and whatever is left running
#       there ends with it.
#   e2e_start_page_server NAME SERVER PORT PAGES LOG
#       starts the fixture page server on loopback and waits until it is ready.
#   e2e_start_session_bus NAME SOCKET
#       starts a session bus (dbus-daemon) listening on the socket path SOCKET,
#       waits until it listens and sets e2e_session_bus to its address.
# Both expect scripts/virtual_display.sh to be sourced (vd_track).

e2e_enter_sandbox() { e2e_enter_namespaces "" "$@"; }

e2e_enter_sandbox_with_pids() { e2e_enter_namespaces "--pid --mount-proc" "$@"; }

# e2e_enter_namespaces EXTRA_FLAGS NAME SCRIPT ARGS...
e2e_enter_namespaces() {
    local extra=$1 name=$2 script=$3
    shift 3
    [[ ${1:-} == --inside ]] && return 0
    if [[ $(id -u) != 0 ]]; then
        echo "$name: needs root, to make the network namespace it runs in" >&2
        exit 1
    fi
    # shellcheck disable=SC2086 # the extra flags are words of their own
    exec unshare --net --uts --mount $extra --fork -- "$script" --inside "$@"
}

e2e_start_page_server() {
    local name=$1 server=$2 port=$3 pages=$4 log=$5
    "$server" "$port" "$pages" >"$log" 2>&1 &
    vd_track $!
    for _ in $(seq 100); do grep -q ready "$log" && return 0; sleep 0.05; done
    echo "$name: page server did not start" >&2
    exit 1
}

e2e_start_session_bus() {
    local name=$1 socket=$2 address_file
    address_file=$(mktemp)
    dbus-daemon --session --nofork --address="unix:path=$socket" --print-address=3 \
        3>"$address_file" >/dev/null 2>&1 </dev/null &
    vd_track $!
    for _ in $(seq 200); do
        if [[ -s $address_file ]]; then
            e2e_session_bus=$(head -n1 "$address_file")
            rm -f "$address_file"
            return 0
        fi
        sleep 0.05
    done
    rm -f "$address_file"
    echo "$name: the session bus did not start" >&2
    exit 1
}
