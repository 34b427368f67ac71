#!/usr/bin/env bash
# Load figure for morvale-lookupd: wrk on loopback against lookupd's "/" page and
# against nginx serving a static file of the same size, one after the other in one
# run, then requests/s and p99 latency for both and lookupd's share of nginx's
# requests/s (the goal is at least 0.8).
#
#   bench/lookupd_load.sh [path/to/morvale-lookupd]
#   DURATION=10s CONNECTIONS=64 THREADS=2 bench/lookupd_load.sh
#
# Needs wrk and nginx (Debian packages "wrk" and "nginx"). Only 127.0.0.1 is used;
# each wrk run is bounded by DURATION, and both servers are stopped at the end.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lookupd=${1:-$top/build/default/server/morvale-lookupd}
duration=${DURATION:-10s}
connections=${CONNECTIONS:-64}
threads=${THREADS:-2}
database=$top/.cache/ip2region/ip2region.db

for tool in wrk nginx; do
    command -v "$tool" >/dev/null || { echo "lookupd_load: $tool is missing (apt-get install $tool)" >&2; exit 2; }
done
[ -x "$lookupd" ] || { echo "lookupd_load: no executable at $lookupd (build it first)" >&2; exit 2; }

work=$(mktemp -d)
lookupd_pid=""
nginx_pid=""
cleanup() {
    [ -n "$lookupd_pid" ] && kill "$lookupd_pid" 2>/dev/null && wait "$lookupd_pid" 2>/dev/null
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# lookupd on a free loopback port; the database too when setup has fetched it.
source "$top/scripts/lookupd-kit.sh"
args=()
[ -f "$database" ] && args+=(--ip2region "$database")
lookupd_start "$work/lookupd.log" "$lookupd" "${args[@]}" ||
    { echo "lookupd_load: lookupd did not start: $(cat "$work/lookupd.log")" >&2; exit 1; }

# A static file exactly as long as lookupd's page.
mkdir -p "$work/html" "$work/logs"
exec 3<>"/dev/tcp/127.0.0.1/$lookupd_port"
printf 'GET / HTTP/1.0\r\n\r\n' >&3
page_bytes=$(sed '1,/^\r$/d' <&3 | wc -c)
exec 3<&-
head -c "$page_bytes" /dev/zero | tr '\0' 'x' >"$work/html/index.html"

nginx_port=$((lookupd_port + 1))
while (exec 4<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null; do nginx_port=$((nginx_port + 1)); done
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  default_type text/html;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/html;
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" 2>"$work/nginx.err" &
nginx_pid=$!
for _ in $(seq 50); do
    (exec 4<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break
    sleep 0.1
done

# Prints "requests_per_second p99_ms" for one wrk run.
measure() {
    wrk -t"$threads" -c"$connections" -d"$duration" --latency "$1" >"$work/wrk.txt"
    awk '
        /Requests\/sec:/ { rps = $2 }
        $1 == "99%" {
            v = $2; unit = v; sub(/[0-9.]+/, "", unit); sub(/[a-z]+$/, "", v)
            if (unit == "us") v = v / 1000; else if (unit == "s") v = v * 1000; else if (unit == "m") v = v * 60000
            p99 = v
        }
        END { printf "%s %.3f\n", rps, p99 }' "$work/wrk.txt"
}

echo "lookupd_load: $page_bytes-byte page, wrk -t$threads -c$connections -d$duration, $(nproc) cores"
read -r lookupd_rps lookupd_p99 < <(measure "http://127.0.0.1:$lookupd_port/")
read -r nginx_rps nginx_p99 < <(measure "http://127.0.0.1:$nginx_port/index.html")
printf '%-8s %12s %10s\n' server "requests/s" "p99 ms"
printf '%-8s %12.0f %10.3f\n' lookupd "$lookupd_rps" "$lookupd_p99"
printf '%-8s %12.0f %10.3f\n' nginx "$nginx_rps" "$nginx_p99"
awk -v a="$lookupd_rps" -v b="$nginx_rps" 'BEGIN {
    r = a / b; verdict = (r >= 0.8) ? "met" : "not met"
    printf "ratio lookupd/nginx requests/s: %.2f (goal 0.80: %s)\n", r, verdict }'
