#!/usr/bin/env bash
# Builds the Debian packages morvale and morvale-lookupd, checks their contents and
# metadata, installs them with dpkg, smoke-runs both installed programs and purges
# them again, so the machine ends as it began and a second run works. Packages
# morvale and morvale-lookupd installed before the check are replaced and purged.
#   bash scripts/package-check.sh            (as root; CI runs it after the suite)
# MORVALE_PACKAGE_BUILD=<dir> picks the build folder (default build/package).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/scripts/lookupd-kit.sh"
# shellcheck source=run_kit.sh
source "$top/scripts/run_kit.sh"
check_kit_begin package-check
build=${MORVALE_PACKAGE_BUILD:-$top/build/package}
packages=(morvale morvale-lookupd)
# Generous bounds for a loaded 2-core machine; a hang fails the check, never CI.
window_wait_s=30
exit_wait_s=15

work=$(mktemp -d /tmp/morvale-package-check.XXXXXX)
installed_by_us=0

# Programs a check started in the background end with it.
check_after() { stop_our_jobs; }
# fatal MESSAGE: a step the later checks need has failed.
fatal() {
    check_fail "$1"
    check_summary || true
    exit 1
}

# package_state PACKAGE: dpkg's state of it (installed, config-files, ...), or nothing.
package_state() {
    dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true
}
purge_ours() {
    local present=()
    for pkg in "${packages[@]}"; do
        case $(package_state "$pkg") in
        '' | not-installed) ;;
        *) present+=("$pkg") ;;
        esac
    done
    if ((${#present[@]})); then
        dpkg --purge "${present[@]}" >/dev/null
    fi
}

# Stops the programs this script started and still runs (its own jobs, nothing else).
stop_our_jobs() {
    local pid
    for pid in $(jobs -p); do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}

cleanup() {
    stop_our_jobs
    if ((installed_by_us)); then
        purge_ours || say "could not purge ${packages[*]}"
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# Interrupted, it still stops its programs and purges the packages.
trap 'exit 130' INT TERM

# alive PID: the process runs (a zombie that has not been waited for does not).
alive() {
    [ -r "/proc/$1/stat" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1)" != Z ]
}
# wait_exit PID SECONDS: waits for a child of this shell and sets exit_status to
# its status, or to 124 after killing it when it outlives SECONDS. Not for $(...):
# a subshell cannot wait for this shell's children.
wait_exit() {
    local pid=$1 tenths=$(($2 * 10))
    while alive "$pid" && ((tenths > 0)); do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    if alive "$pid"; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        exit_status=124
        return
    fi
    exit_status=0
    wait "$pid" || exit_status=$?
}

cd "$top"
if [ "$(id -u)" != 0 ]; then
    echo "package-check: run as root (it installs and purges packages with dpkg)" >&2
    exit 2
fi
bash scripts/setup.sh
# The app id and the icon sizes, as the build has them.
eval "$(cmake -P "$top/cmake/MorvaleAppIdentity.cmake")"
app_id=$MORVALE_APP_ID
read -r -a icon_sizes <<<"$MORVALE_ICON_SIZES"

# --- Build --------------------------------------------------------------------
say "building in $build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVALE_BUILD_TESTS=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; fatal "configure"; }
# The whole tree, not only the two programs: a build without the tests must build whole.
cmake --build "$build" -j2 >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; fatal "build the tree without its tests"; }
rm -rf "$build/debs"
(cd "$build" && cpack -G DEB -B "$build/debs") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fatal "cpack"; }
# deb_of PACKAGE: the one .deb that cpack made for PACKAGE.
deb_of() {
    local debs=("$build/debs/$1"_*.deb)
    if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
        return 1
    fi
    echo "${debs[0]}"
}
deb_morvale=$(deb_of morvale) || fatal "cpack made no single package morvale"
deb_morvale_lookupd=$(deb_of morvale-lookupd) || fatal "cpack made no single package morvale-lookupd"
check_pass "packages built: $(basename "$deb_morvale") $(basename "$deb_morvale_lookupd")"

# --- Contents and control fields ---------------------------------------------
field() { dpkg-deb -f "$1" "$2"; }
has_file() { dpkg-deb -c "$1" | awk '{print $NF}' | grep -qx "./$2"; }

morvale_files_ok() {
    has_file "$deb_morvale" usr/bin/morvale &&
        has_file "$deb_morvale" "usr/share/applications/$app_id.desktop" &&
        has_file "$deb_morvale" "usr/share/metainfo/$app_id.metainfo.xml" &&
        has_file "$deb_morvale" usr/share/man/man1/morvale.1.gz
}
check "morvale ships the program, launcher, metainfo and manual page" morvale_files_ok

stage=$work/stage
mkdir -p "$stage"
dpkg-deb -x "$deb_morvale" "$stage"
dpkg-deb -x "$deb_morvale_lookupd" "$stage"
icons_ok() {
    local size png
    for size in "${icon_sizes[@]}"; do
        png=$stage/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
        file "$png"
        file "$png" | grep -q "PNG image data, $size x $size," || return 1
    done
}
check "icons at ${icon_sizes[*]} pixels in the hicolor theme" icons_ok

depends_ok() {
    local deps
    deps=$(field "$deb_morvale" Depends)
    echo "morvale Depends: $deps"
    # Computed from the binary: Qt and the C++ runtime; named by hand: libcurl,
    # libnl and libudev, which the program loads at its first command, and Qt's
    # platform plugins.
    grep -q 'libqt6widgets6' <<<"$deps" && grep -q 'libcurl' <<<"$deps" &&
        grep -q 'libnl-route-3-200' <<<"$deps" && grep -q 'libudev1' <<<"$deps" &&
        grep -q 'libstdc++6' <<<"$deps" && grep -q 'qt6-qpa-plugins' <<<"$deps" || return 1
    [ "$(field "$deb_morvale" Recommends)" = fonts-wqy-microhei ] || return 1
    deps=$(field "$deb_morvale_lookupd" Depends)
    echo "morvale-lookupd Depends: $deps"
    grep -q 'libmicrohttpd' <<<"$deps" && ! grep -q 'libqt6' <<<"$deps"
}
check "dependencies computed from the binaries" depends_ok

lookupd_files_ok() {
    dpkg-deb -c "$deb_morvale_lookupd" | awk '{print $NF}' | tee "$work/lookupd.list"
    grep -qx './usr/bin/morvale-lookupd' "$work/lookupd.list" &&
        grep -qx './usr/share/man/man8/morvale-lookupd.8.gz' "$work/lookupd.list" &&
        grep -q '^\./usr/lib/systemd/system/.*\.service$' "$work/lookupd.list" &&
        grep -q '^\./usr/share/doc/morvale-lookupd/.*nginx' "$work/lookupd.list"
}
check "morvale-lookupd ships the service, its units, manual page and nginx examples" lookupd_files_ok

# The unit must stay off until configured: no maintainer script may enable it.
no_enable_ok() {
    mkdir -p "$work/control"
    dpkg-deb -e "$deb_morvale_lookupd" "$work/control"
    ls "$work/control"
    ! grep -rqs 'systemctl\|deb-systemd' "$work/control"
}
check "morvale-lookupd has no maintainer script that enables its unit" no_enable_ok

check "desktop entry valid (desktop-file-validate)" \
    bash -c "out=\$(desktop-file-validate --no-hints '$stage/usr/share/applications/$app_id.desktop' 2>&1);
        rc=\$?; printf '%s\n' \"\$out\"; [ \$rc -eq 0 ] && [ -z \"\$out\" ]"
check "metainfo valid (appstreamcli validate)" \
    appstreamcli validate --no-net --strict "$stage/usr/share/metainfo/$app_id.metainfo.xml"
check "metainfo, launcher and icon agree (appstreamcli validate-tree)" \
    appstreamcli validate-tree --no-net --strict "$stage"

# --- Install ----------------------------------------------------------------
purge_ours
installed_by_us=1
dpkg -i "$deb_morvale" "$deb_morvale_lookupd" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fatal "dpkg -i of both packages"; }
check_pass "installed with dpkg -i"

units_ok() {
    local unit out status=0
    ls /usr/lib/systemd/system/morvale-lookupd.service \
        /usr/lib/systemd/system/morvale-lookupd@.service || return 1
    # Enabling would leave a link under /etc/systemd/system.
    if find /etc/systemd/system -name 'morvale-lookupd*' | grep .; then
        echo "a unit of morvale-lookupd is enabled"
        return 1
    fi
    # The template is checked as one of its instances; any remark counts as a fault.
    for unit in /usr/lib/systemd/system/morvale-lookupd.service \
        /usr/lib/systemd/system/morvale-lookupd@.service:morvale-lookupd@8601.service; do
        out=$(systemd-analyze verify "$unit" 2>&1) || status=1
        [ -z "$out" ] || { printf '%s\n' "$out"; status=1; }
    done
    return $status
}
check "installed units are valid (systemd-analyze verify) and not enabled" units_ok

# --- Smoke run of the window under Xvfb ----------------------------------------
# Where no window can be opened the program ends through its fault path: status
# 255 and the message on standard error, never an abort, whichever platform the
# environment names: none and no display, Wayland without a compositor, a
# platform that does not exist.
no_display_smoke() {
    local pid row status=0
    for row in "" "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$work/no-compositor" "QT_QPA_PLATFORM=bogus"; do
        # shellcheck disable=SC2086 # the row is a list of assignments
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $row /usr/bin/morvale \
            >"$work/nodisplay.log" 2>&1 &
        pid=$!
        wait_exit "$pid" "$exit_wait_s"
        echo "morvale with '${row:-nothing set}' ended with status $exit_status"
        cat "$work/nodisplay.log"
        [ "$exit_status" = 255 ] && grep -q '载入启动窗口失败' "$work/nodisplay.log" || status=1
    done
    return $status
}
check "installed morvale without a usable display ends with status 255" no_display_smoke

# A subshell of its own, so that the virtual display goes when the check ends.
window_smoke() (
    # shellcheck source=virtual_display.sh
    source "$top/scripts/virtual_display.sh"
    trap vd_stop EXIT
    vd_start || exit 1
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    local app_pid wid
    /usr/bin/morvale >"$work/morvale.log" 2>&1 &
    app_pid=$!
    vd_track "$app_pid"
    wid=$(vd_find_window "$window_wait_s") || { echo "no window titled Morvale"; cat "$work/morvale.log"; exit 1; }
    echo "window $wid"
    xwininfo -id "$wid" | grep 'Map State: IsViewable' || exit 1
    # Launchers and task bars tie the window to its desktop entry by this class.
    local wm_class
    wm_class=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$app_id.desktop")
    xprop -id "$wid" WM_CLASS | tee /dev/stderr | grep -q "\"$wm_class\"\$" || exit 1
    vd_close_with_escape "$wid" "$app_pid" "$exit_wait_s" || exit 1
    echo "morvale ended with status $vd_exit_status"
    cat "$work/morvale.log"
    [ "$vd_exit_status" = 0 ]
)
check "installed morvale maps its window (class as in its launcher) and Esc ends it with 0" window_smoke

# --- Smoke run of the lookup service on loopback ------------------------------
# http_get PORT TARGET: prints the raw HTTP/1.0 response.
http_get() {
    exec 3<>"/dev/tcp/127.0.0.1/$1" || return 1
    printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$2" >&3
    timeout 5 cat <&3
    exec 3<&-
}
lookupd_smoke() {
    local port='' pid
    /usr/bin/morvale-lookupd --version || return 1
    # With the database that set-up fetched, when it could: loading it must work too.
    local database=()
    [ -f "$top/.cache/ip2region/ip2region.db" ] &&
        database=(--ip2region "$top/.cache/ip2region/ip2region.db")
    # Port 0: the service picks a free one and names it once it listens.
    lookupd_start "$work/lookupd.log" /usr/bin/morvale-lookupd "${database[@]}" ||
        { echo "morvale-lookupd did not start"; cat "$work/lookupd.log"; return 1; }
    port=$lookupd_port pid=$lookupd_pid
    http_get "$port" /ip2city.asp >"$work/page" || return 1
    head -1 "$work/page"
    head -1 "$work/page" | grep -q ' 200 ' || return 1
    # The caller is this machine, on loopback.
    grep -q '127\.0\.0\.1' "$work/page" || return 1
    iconv -f GBK -t UTF-8 "$work/page" | grep -q '本机地址' || return 1
    http_get "$port" /no-such-page | head -1 | tee /dev/stderr | grep -q ' 404 ' || return 1
    kill -TERM "$pid"
    wait_exit "$pid" "$exit_wait_s"
    echo "morvale-lookupd ended with status $exit_status"
    cat "$work/lookupd.log"
    # SIGTERM is the orderly stop (systemd sends it).
    [ "$exit_status" = 0 ]
}
check "installed morvale-lookupd answers on loopback" lookupd_smoke

# --- Purge ------------------------------------------------------------------
purge_gone_ok() {
    purge_ours
    installed_by_us=0
    for pkg in "${packages[@]}"; do
        case $(package_state "$pkg") in
        '' | not-installed) ;;
        *) echo "$pkg is still $(package_state "$pkg")"; return 1 ;;
        esac
    done
    [ ! -e /usr/bin/morvale ] && [ ! -e /usr/bin/morvale-lookupd ] &&
        [ ! -e "/usr/share/applications/$app_id.desktop" ]
}
check "purged again, nothing left" purge_gone_ok

check_summary
