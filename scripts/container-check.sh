#!/usr/bin/env bash
# Builds the morvale-lookupd image with podman (no registry: the base is empty)
# and checks it: the four pages through a published port, the caller's address
# when a peer forges forwarding headers, the stop on SIGTERM, the exit statuses;
# then the Kubernetes Deployment under podman kube play with two replicas and the
# scaled nginx example in front of them on this host; then requests/s of the
# containerised lookupd beside the bare binary (wrk, loopback, bounded).
#   bash scripts/container-check.sh           (as root; CI runs it)
# Podman runs with runc and cgroupfs and without default ulimits, as its default
# runtime cannot run here. Everything made is removed at the end.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
source scripts/lookupd-kit.sh
# shellcheck source=run_kit.sh
source scripts/run_kit.sh
check_kit_begin container-check
build=$top/build/default
program=$build/server/morvale-lookupd
database=$top/.cache/ip2region/ip2region.db
wrk_duration=${WRK_DURATION:-5s}
# A stop by SIGTERM is immediate; this only bounds a hang.
stop_limit_s=5

work=$(mktemp -d /tmp/morvale-container-check.XXXXXX)
chmod 755 "$work"
tag=check-$$
image=localhost/morvale-lookupd:$tag
container=morvale-lookupd-check-$$
pids=()

export CONTAINERS_CONF=$work/containers.conf
cat >"$CONTAINERS_CONF" <<'CONF'
[containers]
default_ulimits = []
[engine]
runtime = "runc"
cgroup_manager = "cgroupfs"
CONF

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    podman rm -f -t 0 "$container" >/dev/null 2>&1 || true
    [ -f "$work/deployment.yaml" ] && podman kube down "$work/deployment.yaml" >/dev/null 2>&1 || true
    podman rmi -f "$image" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

for tool in podman runc catatonit nginx curl wrk iconv; do
    command -v "$tool" >/dev/null || [ -x "/usr/libexec/podman/$tool" ] ||
        { say "$tool is missing (bash scripts/setup.sh)"; exit 2; }
done
bash scripts/setup.d/ip2region.sh
[ -f "$database" ] || { say "no ip2region database at $database"; exit 2; }
cmake --preset default >/dev/null
cmake --build --preset default --target morvale-lookupd >/dev/null

# --- The image ----------------------------------------------------------------
bash server/deploy/image-root.sh "$program" "$database" "$work/context"
podman build -q -t "$image" "$work/context" >/dev/null
say "image $image: $(podman image inspect "$image" --format '{{.Size}}') bytes"
image_user_ok() { [ "$(podman image inspect "$image" --format '{{.Config.User}}')" = 65532:65532 ]; }
check "the image runs as an unprivileged user" image_user_ok

podman run -d --name "$container" --read-only --cap-drop=all --security-opt no-new-privileges \
    -p 127.0.0.1::8600 "$image" >/dev/null
port=$(podman port "$container" 8600 | sed 's/.*://')
gateway=$(podman network inspect podman --format '{{range .Subnets}}{{.Gateway}}{{end}}')
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done

# page TARGET [CURL ARGS...] : the page at TARGET through the published port, in UTF-8.
page() {
    local target=$1
    shift
    curl -s -g --path-as-is -D "$work/head" "$@" "http://127.0.0.1:$port$target" | iconv -f GBK -t UTF-8
}
pages_ok() {
    for target in /ip2city.asp "/templates/ipv6man/?id='ipv6'/></iframe>" / /ip/index.asp; do
        page "$target" >"$work/body"
        echo "$target: $(head -1 "$work/head")"
        grep -q '^HTTP/1.1 200 ' "$work/head" || return 1
        grep -qi '^Content-Type: text/html; charset=GBK' "$work/head" || return 1
        # Over the bridge every caller is the gateway, a private address.
        grep -q "$gateway" "$work/body" && grep -q '局域网' "$work/body" || { cat "$work/body"; return 1; }
    done
}
check "the four pages answer through the published port, in code page 936" pages_ok
forged_ok() {
    page /ip/index.asp -H 'X-Forwarded-For: 1.2.3.4' -H 'X-Real-IP: 1.2.3.4' >"$work/body"
    grep -q "<span class=\"i\">$gateway</span>" "$work/body" || { cat "$work/body"; return 1; }
}
check "forwarding headers from an untrusted peer are ignored (the caller is $gateway)" forged_ok
stop_ok() {
    local start=$SECONDS
    podman stop -t 30 "$container" >/dev/null
    local status took=$((SECONDS - start))
    status=$(podman inspect "$container" --format '{{.State.ExitCode}}')
    echo "stopped in ${took} s with status $status"
    [ "$status" = 0 ] && ((took <= stop_limit_s))
}
check "SIGTERM stops it at once with status 0" stop_ok
status_of() { local status=0; podman run --rm --read-only --cap-drop=all "$image" "$@" >/dev/null 2>&1 || status=$?; echo "$status"; }
statuses_ok() {
    local bad missing
    bad=$(status_of --no-such-option)
    missing=$(status_of --ip2region /nonexistent.db)
    echo "bad option: $bad, unreadable database: $missing"
    [ "$bad" = 2 ] && [ "$missing" = 2 ]
}
check "a bad option and an unreadable database end it with status 2" statuses_ok

# --- The Deployment under podman kube play, nginx in front ----------------------
# podman publishes a containerPort on the host, which two replicas cannot share,
# so the ports list goes; nginx reaches the pods on the bridge from its gateway,
# which the replicas trust instead of the cluster's pod network.
sed -e "s/replicas: 3/replicas: 2/" -e "s|10\.244\.0\.0/16|$gateway/32|" \
    -e "s|image: localhost/morvale-lookupd:latest|image: $image|" -e '/^ *ports:$/,+2d' \
    server/deploy/kubernetes/deployment.yaml >"$work/deployment.yaml"
podman kube play --network podman "$work/deployment.yaml" >/dev/null 2>"$work/kube.err" ||
    { cat "$work/kube.err" >&2; exit 1; }
replicas=()
for pod in $(podman pod ps --filter name=morvale-lookupd-pod --format '{{.Name}}'); do
    infra=$(podman pod inspect "$pod" --format '{{.InfraContainerID}}')
    replicas+=("$(podman inspect "$infra" --format '{{range .NetworkSettings.Networks}}{{.IPAddress}}{{end}}')")
done
say "replicas at ${replicas[*]}"
nginx_port=$(free_port)
NGINX_LOCATION_EXTRA='        add_header X-Check-Upstream $upstream_addr always;' \
    nginx_example_config server/deploy/nginx-lookupd-scaled.conf "$work/nginx" "$nginx_port" \
    "${replicas[@]/%/:8600}"
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)
for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$nginx_port/ip2city.asp" && break
    sleep 0.1
done
through_nginx_ok() {
    local upstreams='' i
    for i in $(seq 20); do
        # Callers at two loopback addresses; one forges X-Forwarded-For.
        local source=127.0.0.$((2 + i % 2))
        curl -s -g -D "$work/head" --interface "$source" -H 'X-Forwarded-For: 6.6.6.6' \
            "http://127.0.0.1:$nginx_port/ip/index.asp" | iconv -f GBK -t UTF-8 >"$work/body"
        grep -q '^HTTP/1.1 200 ' "$work/head" || { cat "$work/head"; return 1; }
        grep -q "<span class=\"i\">$source</span>" "$work/body" || { cat "$work/body"; return 1; }
        upstreams+=$(sed -n 's/^X-Check-Upstream: \([^\r]*\).*/\1/p' "$work/head")$'\n'
    done
    sort -u <<<"$upstreams" | sed '/^$/d' | tee "$work/upstreams"
    [ "$(sed '/^$/d' "$work/upstreams" | wc -l)" = "${#replicas[@]}" ] && ((${#replicas[@]} == 2))
}
check "through nginx, both replicas answer, each naming the caller nginx passed" through_nginx_ok

# --- Requests/s: the image through its published port beside the bare binary ----
podman run -d --name "$container-wrk" --read-only --cap-drop=all -p 127.0.0.1::8600 "$image" >/dev/null
container_port=$(podman port "$container-wrk" 8600 | sed 's/.*://')
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$container_port/" && break; sleep 0.1; done
lookupd_start "$work/bare.log" "$program" --ip2region "$database" || { cat "$work/bare.log"; exit 1; }
pids+=("$lookupd_pid")
requests_per_second() { wrk -t 2 -c 64 -d "$wrk_duration" "http://127.0.0.1:$1/" | awk '/^Requests\/sec/ { print $2 }'; }
bare=$(requests_per_second "$lookupd_port")
contained=$(requests_per_second "$container_port")
podman rm -f -t 0 "$container-wrk" >/dev/null
say "requests/s (wrk, 2 threads, 64 connections, $wrk_duration): bare $bare, container $contained" \
    "($(awk -v a="$contained" -v b="$bare" 'BEGIN { printf "%.2f", a / b }') of bare)"

check_summary
