#!/usr/bin/env bash
# Runs the Windows build's host queries under Wine against known links, a known
# host name and a known hosts file, and compares what they report with what the
# case expects:
#   wine_namespace_test.sh CASE PROBE.exe PREFIX WINE_RUN
# CASE is one of the case_* functions below; PROBE prints the queries' results;
# PREFIX is the build tree's Wine prefix, made by WINE_RUN (scripts/wine-run.sh)
# when missing. Each case runs in network, UTS and mount namespaces of its own,
# with a wine server of its own started inside them: Wine lists the links of the
# namespace its server runs in. That server works on a copy-on-write overlay of
# PREFIX in a private tmpfs, so the case needs no new prefix and leaves nothing
# behind. Exits 77 (skipped) where the namespaces cannot be made.
set -euo pipefail

readonly kSkipped=77
# iproute2 and the mount tools, whatever PATH the test runner was given.
export PATH=/usr/sbin:/sbin:/usr/bin:/bin:$PATH

if [[ ${1:-} != --inside ]]; then
    if (($# != 4)); then
        echo "usage: $0 CASE PROBE.exe PREFIX WINE_RUN" >&2
        exit 2
    fi
    if [[ $(id -u) != 0 ]]; then
        echo "skipped: making namespaces needs root"
        exit "$kSkipped"
    fi
    if ! command -v unshare >/dev/null || ! command -v ip >/dev/null; then
        echo "skipped: unshare (util-linux) or ip (iproute2) is missing"
        exit "$kSkipped"
    fi
    if ! unshare --net --uts --mount true 2>/dev/null; then
        echo "skipped: network, UTS and mount namespaces cannot be made here"
        exit "$kSkipped"
    fi
    prefix=$3
    wine_run=$4
    # wine-run.sh makes the prefix under its lock; waiting on that lock also
    # waits for a prefix that another test is making right now.
    if ! flock "$prefix.lock" test -f "$prefix/system.reg"; then
        "$wine_run" "$prefix" cmd /c exit >/dev/null 2>&1 </dev/null
    fi
    exec unshare --net --uts --mount --propagation private -- "$BASH" "$0" --inside "$@"
fi

# From here on inside the namespaces.
shift
# shellcheck source=../../../scripts/run_kit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/run_kit.sh"
case_name=$1
probe=$2
prefix=$3
wine_run=$4

scratch=$(mktemp -d /tmp/morvale-wine-namespace-XXXXXX)
mount -t tmpfs -o mode=0700 morvale-wine-namespace "$scratch"
mkdir "$scratch"/{upper,work,prefix,tmp}
mount -t overlay morvale-wine-prefix \
    -o "lowerdir=$prefix,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/prefix"
# The prefix names the folder of its server's socket; this server gets its own,
# below a TMPDIR that no other server uses.
rm -f "$scratch/prefix/wineserver"
export WINEPREFIX=$scratch/prefix TMPDIR=$scratch/tmp

finish() {
    stop_wine "$WINEPREFIX" --wait
    umount "$scratch/prefix" 2>/dev/null || umount -l "$scratch/prefix"
    umount "$scratch" 2>/dev/null || umount -l "$scratch"
    rmdir "$scratch"
}
trap finish EXIT

# /sys shows the machine's links until it is mounted for this namespace.
mount -t sysfs sysfs /sys
# Names resolve from the hosts file alone: no query leaves the namespace.
printf 'hosts: files\n' >"$scratch/nsswitch.conf"
mount --bind "$scratch/nsswitch.conf" /etc/nsswitch.conf
: >"$scratch/hosts"
mount --bind "$scratch/hosts" /etc/hosts

# hosts LINE...: the hosts file's lines from now on.
hosts() {
    printf '%s\n' "$@" >"$scratch/hosts"
}

failures=0
step=0
# expect TEXT: runs the probe and compares all that it prints with TEXT.
expect() {
    local expected=$1 status=0
    step=$((step + 1))
    # Wine's output goes to files: a service that Wine starts and that inherited
    # the test runner's pipe would keep the runner waiting for ever.
    "$wine_run" "$WINEPREFIX" "$probe" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
    local actual
    actual=$(<"$scratch/out")
    if ((status != 0)) || [[ $actual != "$expected" ]]; then
        failures=$((failures + 1))
        echo "FAILED: $case_name, step $step (probe exit status $status)"
        echo "--- expected"
        printf '%s\n' "$expected"
        echo "--- reported"
        printf '%s\n' "$actual"
        if [[ -s $scratch/err ]]; then
            echo "--- standard error"
            cat "$scratch/err"
        fi
    else
        echo "ok: $case_name, step $step"
    fi
}

# Links of several kinds and states, listed in the kernel's index order (tap0 is
# 2, v1 5, v0 7, br0 9), each with the first of its addresses. Wine describes an
# adapter by its interface name, writes 0.0.0.0 for a missing address, reports
# no WINS and DHCP enabled without a server; and it answers the own name with
# the addresses of the links that have routes, the default route's first,
# whatever the hosts file says.
case_adapters() {
    hostname morvale-test
    hosts "10.1.0.5 morvale-test"
    ip link add v0 index 7 address 02:00:00:00:00:0a type veth peer name v1 index 5 address 02:00:00:00:00:ff
    ip tuntap add dev tap0 mode tap
    ip link set tap0 address 0a:1b:2c:3d:4e:5f
    ip link add br0 index 9 address fe:dc:ba:98:76:54 type bridge
    ip addr add 10.9.9.9/16 dev tap0
    ip addr add 10.0.0.5/24 dev v0
    ip addr add 192.168.7.1/16 dev v0
    ip addr add 10.3.0.1/24 dev v1
    ip link set v0 up
    ip link set v1 up
    ip route add default via 10.0.0.1 dev v0
    expect "adapter 1|tap0|0A-1B-2C-3D-4E-5F|10.9.9.9|255.255.0.0|0.0.0.0|N/A|
adapter 2|v1|02-00-00-00-00-FF|10.3.0.1|255.255.255.0|0.0.0.0|N/A|
adapter 3|v0|02-00-00-00-00-0A|10.0.0.5|255.255.255.0|10.0.0.1|N/A|
adapter 4|br0|FE-DC-BA-98-76-54|0.0.0.0|0.0.0.0|0.0.0.0|N/A|
host-name morvale-test
local-addresses 10.0.0.5,10.3.0.1"
}

# Loopback alone: no adapter, and the own name resolves from the hosts file.
case_no_adapters() {
    hostname morvale-test
    ip link set lo up
    hosts "127.0.0.1 localhost" "10.1.0.5 morvale-test" "10.1.0.6 morvale-test"
    expect "host-name morvale-test
local-addresses 10.1.0.5,10.1.0.6"
}

# Host names of 15, 16, 63 and 64 (the most Linux allows) bytes come back whole,
# and each resolves.
readonly kLetters=abcdefghijklmnopqrstuvwxyz
case_host_names() {
    local length name
    for length in 15 16 63 64; do
        name=host-
        while ((${#name} < length)); do name+=${kLetters:$((${#name} % 26)):1}; done
        hostname "$name"
        hosts "127.0.0.1 localhost" "10.4.0.$length $name"
        expect "host-name $name
local-addresses 10.4.0.$length"
    done
}

# The resolver's answer in its order, repeats kept, the first ten of twelve.
case_resolver_order() {
    hostname morvale-test
    hosts "172.16.5.5 morvale-test" "10.0.0.5 morvale-test" "172.16.5.5 other morvale-test"
    expect "host-name morvale-test
local-addresses 172.16.5.5,10.0.0.5,172.16.5.5"
    local i lines=()
    for i in $(seq 12 -1 1); do lines+=("10.1.0.$i morvale-test"); done
    hosts "${lines[@]}"
    expect "host-name morvale-test
local-addresses 10.1.0.12,10.1.0.11,10.1.0.10,10.1.0.9,10.1.0.8,10.1.0.7,10.1.0.6,10.1.0.5,10.1.0.4,10.1.0.3"
}

if ! declare -F "case_$case_name" >/dev/null; then
    echo "no such case: $case_name" >&2
    exit 2
fi
"case_$case_name"
((failures == 0))
