#!/usr/bin/env bash
# The nginx examples count an IPv6 caller's connections by its /64: one
# subscriber holds the whole network, so counting per address limits nothing.
# In a network namespace of its own (root), with addresses of two /64s on its
# loopback, requests that the upstream holds open fill one /64's 64 slots from
# two of its addresses; a third address of that /64 is refused with 503, an
# address of the next /64 is passed on.
#   nginx_ipv6_limit_test.sh EXAMPLE        (re-runs itself under unshare -n)
set -euo pipefail
example=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ ${MORVALE_IN_NAMESPACE:-} != 1 ]]; then
    exec env MORVALE_IN_NAMESPACE=1 unshare --net bash "${BASH_SOURCE[0]}" "$@"
fi
source "$here/../../scripts/lookupd-kit.sh"
work=$(mktemp -d /tmp/morvale-nginx-ipv6.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ip link set lo up
for address in 2001:db8:0:7::1 2001:db8:0:7::2 2001:db8:0:7::3 2001:db8:0:8::1; do
    ip -6 addr add "$address/64" dev lo nodad
done
# An upstream that takes connections and never answers, so that each request
# keeps its slot until curl gives up.
python3 -c '
import socket, sys, time
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0)); listener.listen(512)
print(listener.getsockname()[1], flush=True)
held = []
while True:
    held.append(listener.accept()[0])
' >"$work/upstream.port" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/upstream.port" ] && break; sleep 0.1; done
port=8080
NGINX_LISTEN_ADDRESS='[::]' nginx_example_config "$example" "$work/nginx" "$port" "127.0.0.1:$(cat "$work/upstream.port")"
nginx -e "$work/nginx/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)
for _ in $(seq 50); do (exec 3<>/dev/tcp/::1/$port) 2>/dev/null && break; sleep 0.1; done

get() { # get SOURCE SECONDS : the status nginx answers SOURCE with, 000 when none in time
    curl -s -o /dev/null -w '%{http_code}' --max-time "$2" --interface "$1" "http://[2001:db8:0:7::1]:$port/ip2city.asp" || true
}
for i in $(seq 64); do
    get "2001:db8:0:7::$((1 + i % 2))" 20 >/dev/null &
    pids+=($!)
done
# Once the upstream holds all 64, the /64 is full.
held() { ss -tnH state established "( dport = :$(cat "$work/upstream.port") )" | wc -l; }
for _ in $(seq 100); do
    [ "$(held)" -ge 64 ] && break
    sleep 0.1
done
# Exactly the /64's 64 reach the upstream: a smaller limit refuses some of them.
filled=$(held)
if [ "$filled" -ne 64 ]; then
    echo "held upstream: $filled, not 64" >&2
    exit 1
fi
full=$(get 2001:db8:0:7::3 2)
after_full=$(held)
# The next /64's request is passed on: the upstream holds it while curl waits.
get 2001:db8:0:8::1 3 >"$work/other" &
pids+=($!)
other_held=0
for _ in $(seq 25); do
    other_held=$(held)
    [ "$other_held" -gt 64 ] && break
    sleep 0.1
done
wait "${pids[-1]}" || true
other=$(cat "$work/other")
echo "held upstream: $filled, after the refusal $after_full, with the next /64's request $other_held;" \
    "another address of the full /64: $full; an address of the next /64: $other"
[ "$full" = 503 ] && [ "$after_full" -eq 64 ] && [ "$other_held" -eq 65 ] && [ "$other" = 000 ]
