#!/usr/bin/env bash
# Slow-attack figures for morvale-lookupd: slowhttptest (slowloris, slow body,
# slow read) from 127.0.0.1 against
#   direct     one instance exposed directly, default limits;
#   exhaust    one instance without a per-address limit and with 512 connection
#              slots (what many attacking addresses amount to), once with the
#              default head deadline and once with it an hour long;
#   scaled     the scaled nginx example in front of four instances;
# while ordinary requests (curl, one started every PROBE_GAP seconds) come from
# 127.0.0.2.
# Prints, for each run, the success rate and latency of the ordinary requests,
# the most connections the attack held, and what the instances reported.
#
#   bench/lookupd_attack.sh [path/to/morvale-lookupd]
#   DURATION=30 CONNECTIONS=1000 RATE=200 bench/lookupd_attack.sh
#   ONLY="direct scaled" bench/lookupd_attack.sh       # some setups only
#
# Needs slowhttptest, nginx and curl (in scripts/packages.txt) and root (for the
# descriptor limit). Only loopback addresses are used; every attack is bounded
# by DURATION, and everything started here is stopped at the end. Not a test:
# the figures depend on the machine, so nothing here passes or fails.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lookupd=${1:-$top/build/default/server/morvale-lookupd}
duration=${DURATION:-30}
connections=${CONNECTIONS:-1000}
rate=${RATE:-200}
probe_gap=${PROBE_GAP:-0.2}
only=${ONLY:-direct exhaust scaled}
database=$top/.cache/ip2region/ip2region.db
# A probe that takes longer than this counts as failed (slowhttptest's own
# probe uses the same bound).
probe_limit=5
# Ordinary requests come from here; the attack from 127.0.0.1.
probe_source=127.0.0.2

for tool in slowhttptest nginx curl; do
    command -v "$tool" >/dev/null || { echo "lookupd_attack: $tool is missing (apt-get install $tool)" >&2; exit 2; }
done
[ -x "$lookupd" ] || { echo "lookupd_attack: no executable at $lookupd (build it first)" >&2; exit 2; }
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

source "$top/scripts/lookupd-kit.sh"

# start_lookupd NAME ARGS... : starts an instance on a free port and sets
# started_port. Its standard error is kept for the report.
start_lookupd() {
    local name=$1; shift
    local args=("$@")
    [ -f "$database" ] && args+=(--ip2region "$database")
    lookupd_start "$work/$name.err" "$lookupd" "${args[@]}" ||
        { echo "lookupd_attack: $name did not start: $(cat "$work/$name.err")" >&2; exit 1; }
    pids+=("$lookupd_pid")
    started_port=$lookupd_port
}

stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}

# start_nginx PORT1 PORT2 PORT3 PORT4 : the scaled example on a free port, which
# it sets as started_port.
start_nginx() {
    local port
    port=$(free_port)
    nginx_example_config "$top/server/deploy/nginx-lookupd-scaled.conf" "$work/nginx" "$port" \
        "127.0.0.1:$1" "127.0.0.1:$2" "127.0.0.1:$3" "127.0.0.1:$4" || exit 1
    nginx -e "$work/nginx/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
    pids+=($!)
    for _ in $(seq 100); do
        curl -s -o /dev/null "http://127.0.0.1:$port/" && break
        sleep 0.05
    done
    started_port=$port
}

# probe URL SECONDS OUT : ordinary GETs from the probe address for SECONDS, one
# started every PROBE_GAP seconds whether or not the last has finished, so that
# the share answered is the share of the time the service was there.
probe() {
    local url=$1 seconds=$2 out=$3
    : >"$out"
    local end=$((SECONDS + seconds))
    local started=()
    while [ "$SECONDS" -lt "$end" ]; do
        # curl writes its line (code 000 on failure) whatever happens.
        curl -s -o /dev/null --interface "$probe_source" --max-time "$probe_limit" \
                  -w '%{http_code} %{time_total}\n' "$url" >>"$out" &
        started+=($!)
        sleep "$probe_gap"
    done
    wait "${started[@]}"
}

# Prints "probes ok rate% median_ms p95_ms max_ms" for a probe file; the
# latencies are those of the successful probes.
summarize_probes() {
    local n
    n=$(wc -l <"$1")
    awk '$1 == 200 { print $2 * 1000 }' "$1" | sort -n | awk -v n="$n" '
        { t[++ok] = $1 }
        END {
            if (ok > 0) { median = t[int((ok + 1) / 2)]; p95 = t[int(ok * 0.95 + 0.999)]; max = t[ok] }
            printf "%d %d %.1f %.1f %.1f %.1f\n", n, ok, n ? 100 * ok / n : 0, median, p95, max
        }'
}

# attack NAME MODE TARGET_URL : one slowhttptest run with probes beside it.
attack() {
    local name=$1 mode=$2 url=$3 probe_url=$4
    local flags=()
    case $mode in
        slowloris) flags=(-H -i 5 -x 24) ;;
        slowbody) flags=(-B -i 5 -x 24 -s 8192) ;;
        slowread) flags=(-X -k 8 -n 5 -w 16 -y 64 -z 16) ;;
    esac
    probe "$probe_url" "$duration" "$work/$name.probe" &
    local probe_pid=$!
    slowhttptest "${flags[@]}" -c "$connections" -r "$rate" -l "$duration" -p "$probe_limit" \
            -u "$url" -g -o "$work/$name" >"$work/$name.slowhttptest" 2>&1 || true
    wait "$probe_pid"
    # Most connections the attack held at once (column "connected" of its CSV).
    local held
    held=$(awk -F, 'NR > 1 && $4 > max { max = $4 } END { print max + 0 }' "$work/$name.csv" 2>/dev/null || echo "?")
    read -r n ok pct median p95 max < <(summarize_probes "$work/$name.probe")
    printf '| %-28s | %5s | %5d | %6.1f %% | %8.1f | %8.1f | %8.1f |\n' "$name" "$held" "$n" "$pct" "$median" "$p95" "$max"
}

baseline() {
    local name=$1 probe_url=$2
    probe "$probe_url" 10 "$work/$name.probe"
    read -r n ok pct median p95 max < <(summarize_probes "$work/$name.probe")
    printf '| %-28s | %5s | %5d | %6.1f %% | %8.1f | %8.1f | %8.1f |\n' "$name" "-" "$n" "$pct" "$median" "$p95" "$max"
}

# What the instances wrote to standard error (their summaries), after the table.
report_lookupd() {
    for err in "$work"/*.err; do
        grep -v ': listening on ' "$err" | sed "s|^|$(basename "$err" .err): |" >>"$work/report.txt" || true
    done
    rm -f "$work"/*.err
}

echo "lookupd_attack: $connections connections at $rate/s for ${duration}s per attack, $(nproc) cores;" \
          "ordinary GETs from $probe_source every ${probe_gap}s, failed after ${probe_limit}s"
echo
echo '| run                          |  held | probes |   ok rate | median ms |   p95 ms |   max ms |'
echo '|------------------------------|-------|--------|-----------|-----------|----------|----------|'

if [[ " $only " == *" direct "* ]]; then
    for mode in none slowloris slowbody slowread; do
        start_lookupd "direct-$mode"
        url="http://127.0.0.1:$started_port/ip2city.asp"
        if [ "$mode" = none ]; then baseline "direct, no attack" "$url"; else attack "direct, $mode" "$mode" "$url" "$url"; fi
        stop_all
    done
    report_lookupd
fi

if [[ " $only " == *" exhaust "* ]]; then
    for head in 10 3600; do
        start_lookupd "exhaust-head$head" --max-per-address 0 --max-connections 512 --head-timeout "$head"
        url="http://127.0.0.1:$started_port/ip2city.asp"
        attack "exhaust, head-timeout ${head}s" slowloris "$url" "$url"
        stop_all
    done
    report_lookupd
fi

if [[ " $only " == *" scaled "* ]]; then
    for mode in none slowloris slowbody slowread; do
        ports=()
        for i in 1 2 3 4; do
            start_lookupd "scaled-$mode-$i" --trust-proxy 127.0.0.1
            ports+=("$started_port")
        done
        start_nginx "${ports[@]}"
        url="http://127.0.0.1:$started_port/ip2city.asp"
        if [ "$mode" = none ]; then baseline "scaled, no attack" "$url"; else attack "scaled, $mode" "$mode" "$url" "$url"; fi
        stop_all
    done
    report_lookupd
fi

echo
echo "What the instances reported on standard error:"
cat "$work/report.txt" 2>/dev/null || echo "(nothing)"
