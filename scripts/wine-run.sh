#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the build tree's own prefix:
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# CMake uses it as the emulator of the Windows build, so ctest runs every test
# through it. The first call makes the prefix (a 32-bit one, ~5 s); every call
# makes sure the prefix's wine server and its services run detached from our
# output first, since a server started by a test would inherit ctest's pipe and
# ctest would wait for it forever.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko prompts, and no menu entries written into the real $HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's own proxy set-up follows these; tests talk to loopback only.
unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

mkdir -p "$(dirname "$prefix")"
# The lock's descriptor is closed for what Wine starts: a server that kept it
# would hold the lock for as long as it runs.
(
    flock 9
    if [[ ! -f $prefix/system.reg ]]; then
        wineboot --init >/dev/null 2>&1 </dev/null 9>&-
        # Windows draw their own Windows frame rather than the window manager's,
        # so that a window is the size, and looks, as on Windows.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 </dev/null 9>&-
        # Debian's Wine leaves the fonts of fonts-wine out of a new prefix; the marks
        # on the title bar's buttons come from its Marlett.
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'Marlett (TrueType)' \
            /d 'Z:\usr\share\wine\fonts\marlett.ttf' /f >/dev/null 2>&1 </dev/null 9>&-
    fi
    # Starts the server if none runs for this prefix (status 0); returns at once
    # otherwise. A new server's first program also starts the prefix's services
    # (services.exe, winedevice...), which keep whatever output they inherit: that
    # first program is this quiet one, so no test's program becomes it.
    if wineserver -p >/dev/null 2>&1 </dev/null 9>&-; then
        wine cmd /c exit >/dev/null 2>&1 </dev/null 9>&- || true
    fi
) 9>"$prefix.lock"

exec wine "$@"
