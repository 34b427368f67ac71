# Shell helpers for the scripts that run morvale-lookupd and nginx on loopback
# (benchmarks, package and container checks). Source it; it sets no options.

# lookupd_start LOG PROGRAM ARGS... : starts PROGRAM (morvale-lookupd) on a free
# loopback port, with its standard output and error in LOG, and waits until it
# names the port. Sets lookupd_pid and lookupd_port; returns 1 when it did not
# start (LOG says why).
lookupd_start() {
    local log=$1 program=$2
    shift 2
    lookupd_port=''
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

# nginx_scaled_config DIR PORT ADDRESS... : writes DIR/nginx.conf, a whole nginx
# configuration (run as nginx -p DIR -c DIR/nginx.conf) holding the scaled nginx
# example as shipped, except that it listens on 127.0.0.1:PORT only and its
# upstream instances are the ADDRESSes (host:port) in order; the example's
# instances beyond them are left out. Extra lines for the server's location go
# in NGINX_LOCATION_EXTRA.
nginx_scaled_config() {
    local dir=$1 port=$2
    shift 2
    local top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    mkdir -p "$dir"
    local edits=(-e "s/listen 80;/listen 127.0.0.1:$port;/" -e '/listen \[::\]:80;/d')
    local n=1
    for instance in 8601 8602 8603 8604; do
        if ((n <= $#)); then
            edits+=(-e "s/server 127\.0\.0\.1:$instance /server ${!n} /")
        else
            edits+=(-e "/server 127\.0\.0\.1:$instance /d")
        fi
        n=$((n + 1))
    done
    edits+=(-e "s|^\(        proxy_pass .*\)$|\1\n${NGINX_LOCATION_EXTRA:-}|")
    sed "${edits[@]}" "$top/server/deploy/nginx-lookupd-scaled.conf" >"$dir/lookupd.conf"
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
