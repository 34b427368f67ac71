# Shell helpers for the scripts and tests that run morvale-lookupd and nginx on
# loopback (benchmarks, package and container checks, the nginx example tests).
# Source it; it sets no options. Run as a script, it runs one of its functions:
#   bash scripts/lookupd-kit.sh nginx_example_config EXAMPLE DIR PORT ADDRESS...

# lookupd_start LOG PROGRAM ARGS... : starts PROGRAM (morvale-lookupd) on a free
# loopback port, with its standard output and error in LOG, and waits until it
# names the port. Sets lookupd_pid and lookupd_port; returns 1 when it did not
# start (LOG says why).
lookupd_start() {
    local log=$1 program=$2
    shift 2
    lookupd_port=''
    # Made here, as the background start may open it only after the first look.
    : >"$log"
    "$program" --listen 127.0.0.1:0 "$@" >"$log" 2>&1 &
    lookupd_pid=$!
    for _ in $(seq 100); do
        lookupd_port=$(sed -n 's/^morvale-lookupd: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")
        [ -n "$lookupd_port" ] && return 0
        kill -0 "$lookupd_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# nginx_example_config EXAMPLE DIR PORT ADDRESS... : writes DIR/nginx.conf, a
# whole nginx configuration (run as nginx -p DIR -c DIR/nginx.conf) holding the
# nginx example EXAMPLE (a conf.d file of server/deploy/) as shipped, except that
# it listens on 127.0.0.1:PORT only (NGINX_LISTEN_ADDRESS, such as [::], names
# another address) and the instances it names (127.0.0.1:86NN,
# in the order the file names them) are the ADDRESSes (host:port) in order. An
# upstream's instances beyond the ADDRESSes are left out. Lines to add to the
# example's location go in NGINX_LOCATION_EXTRA. Fails, saying why, when the
# example does not have the shape this relies on.
nginx_example_config() {
    local example=$1 dir=$2 port=$3
    shift 3
    local named
    mapfile -t named < <(grep -v '^[[:space:]]*#' "$example" | grep -o '127\.0\.0\.1:86[0-9][0-9]' | awk '!seen[$0]++')
    (($# >= 1 && $# <= ${#named[@]})) || { echo "$example names ${#named[@]} instances, not $#" >&2; return 1; }
    for line in 'listen 80;' 'listen [::]:80;' 'proxy_pass '; do
        [ "$(grep -v '^[[:space:]]*#' "$example" | grep -cF "$line")" = 1 ] ||
            { echo "$example has no single \"$line\"" >&2; return 1; }
    done
    local listen=${NGINX_LISTEN_ADDRESS:-127.0.0.1}
    local edits=(-e "/^[[:space:]]*#/!s/listen 80;/listen $listen:$port;/" -e '/^[[:space:]]*#/!{/listen \[::\]:80;/d}')
    local i
    for ((i = 0; i < ${#named[@]}; i++)); do
        local from=${named[i]//./\\.}
        if ((i < $#)); then
            local to=$((i + 1))
            edits+=(-e "/^[[:space:]]*#/!s/$from\([^0-9]\)/${!to}\1/")
        else
            edits+=(-e "/^[[:space:]]*server $from /d")
        fi
    done
    edits+=(-e "s|^\([[:space:]]*proxy_pass .*\)$|\1\n${NGINX_LOCATION_EXTRA:-}|")
    mkdir -p "$dir"
    sed "${edits[@]}" "$example" >"$dir/lookupd.conf"
    cat >"$dir/nginx.conf" <<CONF
daemon off;
worker_processes auto;
pid $dir/nginx.pid;
error_log $dir/error.log error;
events { worker_connections 8192; }
http {
    client_body_temp_path $dir/body;
    proxy_temp_path $dir/proxy;
    fastcgi_temp_path $dir/fastcgi;
    uwsgi_temp_path $dir/uwsgi;
    scgi_temp_path $dir/scgi;
    include $dir/lookupd.conf;
}
CONF
}

# free_port : a loopback port nothing answers on.
free_port() {
    local port=$((20000 + RANDOM % 20000))
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
    echo "$port"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    "$@"
fi
